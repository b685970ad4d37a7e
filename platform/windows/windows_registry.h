#pragma once

#include "platform/registry.h"

namespace cantrel {

// The real registry, through its wide calls (RegOpenKeyExW,
// RegQueryValueExW), offered in the ANSI shape the rest of the program
// reads: key and value names, and text values, as UTF-8, and sizes of text
// counted in UTF-8 bytes with the terminating NUL. Keys are opened for
// reading only.
class WindowsRegistry final : public RegistryApi {
  public:
    RegStatus Open(RegHandle root, const std::string& subKey, RegHandle& key) override;
    RegStatus Query(RegHandle key, const std::string& valueName, std::uint32_t& type,
                    std::uint8_t* data, std::uint32_t& size) override;
    RegStatus Close(RegHandle key) override;
};

}  // namespace cantrel
