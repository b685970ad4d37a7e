#pragma once

#include "platform/registry.h"

namespace cantrel {

// The real registry, through its wide calls, with key and value names and
// text values as UTF-8.
class WindowsRegistry final : public RegistryReader {
  public:
    std::optional<RegValue> Read(RegRoot root, const std::string& subKey,
                                 const std::string& valueName) override;
};

}  // namespace cantrel
