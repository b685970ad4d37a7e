#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace cantrel {

// The registry trees the program reads. The player registers itself under
// HKEY_CLASSES_ROOT, and nothing else is ever asked for.
enum class RegRoot { kClassesRoot };

// A value as the rest of the program uses it: text or a 32-bit number.
using RegValue = std::variant<std::string, std::int32_t>;

// One question put to the registry, so the same reader runs against the real
// registry, a Wine prefix or a test fake.
class RegistryReader {
  public:
    virtual ~RegistryReader() = default;

    // The value `valueName` of `subKey` (an empty name is the key's default
    // value): a REG_SZ as UTF-8 text, NULs and all, a REG_DWORD as a number.
    // Nothing for every other answer: no such key or value, another type, a
    // failed read.
    virtual std::optional<RegValue> Read(RegRoot root, const std::string& subKey,
                                         const std::string& valueName) = 0;
};

// Reads one value: text cut at its first NUL, or a number. Callers only ever
// need "a value or nothing", so nothing is the empty text rather than an
// error to handle.
RegValue GetRegValue(RegistryReader& registry, RegRoot root, const std::string& subKey,
                     const std::string& valueName);

// Text as it is, a number as its decimal digits.
std::string RegValueAsText(const RegValue& value);

}  // namespace cantrel
