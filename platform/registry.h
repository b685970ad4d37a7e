#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace cantrel {

// The registry seen through the shape of the Windows ANSI calls, so the same
// reader runs against the real registry, a Wine prefix or a test fake. The
// Windows names are kept beside each constant; ours are prefixed with "k" so
// they never clash with the macros of windows.h.
using RegHandle = std::uintptr_t;  // HKEY
using RegStatus = std::int32_t;    // LONG, a Windows error code

inline constexpr RegHandle kHkeyClassesRoot = 0x80000000;  // HKEY_CLASSES_ROOT

inline constexpr std::uint32_t kRegSz = 1;        // REG_SZ
inline constexpr std::uint32_t kRegExpandSz = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t kRegBinary = 3;    // REG_BINARY
inline constexpr std::uint32_t kRegDword = 4;     // REG_DWORD
inline constexpr std::uint32_t kRegMultiSz = 7;   // REG_MULTI_SZ

inline constexpr RegStatus kErrorSuccess = 0;        // ERROR_SUCCESS
inline constexpr RegStatus kErrorFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr RegStatus kErrorInvalidHandle = 6;  // ERROR_INVALID_HANDLE
inline constexpr RegStatus kErrorMoreData = 234;     // ERROR_MORE_DATA

// Text is UTF-8, which is what file names are on this platform. A REG_SZ
// value's size counts its terminating NUL, as Windows reports it, and a
// REG_DWORD is four bytes, least significant first.
class RegistryApi {
  public:
    virtual ~RegistryApi() = default;

    // RegOpenKeyA. `key` is set to 0 when the key cannot be opened.
    virtual RegStatus Open(RegHandle root, const std::string& subKey, RegHandle& key) = 0;

    // RegQueryValueExA. An empty `valueName` names the key's default value.
    // With `data` null it reports the type and the size in bytes. Otherwise
    // `size` is the buffer's size on the way in; when the value does not fit
    // it fails with kErrorMoreData and `size` tells how much is needed.
    virtual RegStatus Query(RegHandle key, const std::string& valueName, std::uint32_t& type,
                            std::uint8_t* data, std::uint32_t& size) = 0;

    // RegCloseKey.
    virtual RegStatus Close(RegHandle key) = 0;
};

// A value as the rest of the program uses it: text or a 32-bit number.
using RegValue = std::variant<std::string, std::int32_t>;

// Reads one value: a REG_SZ as text cut at its first NUL, a REG_DWORD as a
// number. Callers only ever need "a value or nothing", so everything else - a
// missing key or value, another type, a failed read - is the empty text
// rather than an error to handle. The key is closed in every case, also when
// it could not be opened.
RegValue GetRegValue(RegistryApi& registry, RegHandle root, const std::string& subKey,
                     const std::string& valueName);

// Text as it is, a number as its decimal digits.
std::string RegValueAsText(const RegValue& value);

}  // namespace cantrel
