#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/registry.h"

namespace cantrel {

// What the text of a Wine registry file (user.reg, system.reg) holds of one
// value of one key, as Wine would answer after loading the file.
struct WineRegLookup {
    // The key is written in the file, or one below it is: Wine does not write
    // keys that hold nothing but subkeys, yet they exist.
    bool keyExists = false;
    std::optional<RegValue> value;

    bool operator==(const WineRegLookup&) const = default;
};

// Only the lines that can answer are decoded, so nothing else in the file is
// checked. A file without the "WINE REGISTRY Version 2" header has no keys, a
// line that cannot be read is passed over, and the values after a key line
// that cannot be read belong to no key. Key and value names (`key` as the file
// names it, Software\Classes\...) compare without regard to ASCII case, as
// Windows compares them. A key named twice gathers the values of both, and of
// a value named twice the later counts, as loading the file into Wine would.
WineRegLookup FindWineRegValue(std::string_view text, std::string_view key,
                               std::string_view valueName);

// The prefix Wine itself would use: $WINEPREFIX, else $HOME/.wine; nothing when
// neither is set. The environment is passed in so the choice can be tested.
std::optional<std::filesystem::path> WinePrefixFrom(const char* winePrefix, const char* home);
std::optional<std::filesystem::path> WinePrefixFromEnvironment();

// The registry of a Wine prefix, read through its files on every read. A key
// of HKEY_CLASSES_ROOT is looked up as Software\Classes\... first in user.reg
// (the user's classes) and then in system.reg (the machine's), so a user's
// registration wins; when the user's file has the key, its values are the
// only ones. Missing or unreadable files have no keys.
class WineRegistry : public RegistryReader {
  public:
    explicit WineRegistry(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}

    std::optional<RegValue> Read(RegRoot root, const std::string& subKey,
                                 const std::string& valueName) override;

  private:
    std::filesystem::path prefix_;
};

}  // namespace cantrel
