#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace cantrel {

// One value of a Wine registry file, held as RegQueryValueExA hands it out:
// text types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) as UTF-8 with the NULs the
// file holds, a REG_DWORD as its four bytes, anything else as raw bytes.
struct WineRegValue {
    std::string name;  // empty for the default value ("@")
    std::uint32_t type = 0;
    std::string data;

    bool operator==(const WineRegValue&) const = default;
};

struct WineRegKey {
    std::string name;  // escapes undone: Software\Classes\.txt
    std::vector<WineRegValue> values;

    bool operator==(const WineRegKey&) const = default;
};

// Reads the text of a Wine registry file (user.reg, system.reg). Never fails:
// a file without the "WINE REGISTRY Version 2" header has no keys, a line that
// cannot be read is skipped, and the values after a key line that cannot be
// read belong to no key. A key named twice gathers the values of both, and a
// value named twice keeps the later one, as loading it into Wine would.
std::vector<WineRegKey> ParseWineRegistry(std::string_view text);

// Names compare without regard to ASCII case, as Windows compares them.
const WineRegKey* FindWineKey(const std::vector<WineRegKey>& keys, std::string_view name);
const WineRegValue* FindWineValue(const WineRegKey& key, std::string_view name);

// A key exists when it is written in the file or when one below it is: Wine
// does not write keys that hold nothing but subkeys.
bool WineKeyExists(const std::vector<WineRegKey>& keys, std::string_view name);

// The prefix Wine itself would use: $WINEPREFIX, else $HOME/.wine; nothing when
// neither is set. The environment is passed in so the choice can be tested.
std::optional<std::filesystem::path> WinePrefixFrom(const char* winePrefix, const char* home);
std::optional<std::filesystem::path> WinePrefixFromEnvironment();

// The registry of a Wine prefix, read through its files. Only HKEY_CLASSES_ROOT
// is offered: a key there is looked up as Software\Classes\... first in
// user.reg (the user's classes) and then in system.reg (the machine's), so a
// user's registration wins. Files are read on every Open, so a handle shows
// the registry as it was when the key was opened. Missing or unreadable files
// have no keys.
class WineRegistry : public RegistryApi {
  public:
    explicit WineRegistry(std::filesystem::path prefix);

    RegStatus Open(RegHandle root, const std::string& subKey, RegHandle& key) override;
    RegStatus Query(RegHandle key, const std::string& valueName, std::uint32_t& type,
                    std::uint8_t* data, std::uint32_t& size) override;
    RegStatus Close(RegHandle key) override;

  private:
    std::filesystem::path prefix_;
    std::map<RegHandle, WineRegKey> open_;
    RegHandle nextHandle_ = 1;
};

}  // namespace cantrel
