#include "platform/windows/windows_registry.h"

#include <windows.h>

#include <cstring>

#include "platform/windows/wide_text.h"

namespace cantrel {

// HKEY_CLASSES_ROOT is the only root there is to ask for.
std::optional<RegValue> WindowsRegistry::Read(RegRoot, const std::string& subKey,
                                              const std::string& valueName) {
    const std::wstring key = Wide(subKey);
    const std::wstring name = Wide(valueName);  // empty: the default value
    // Room for a command line at the first try. A value longer than that, or
    // one that grows between the calls, is read again at the size the call
    // asks for.
    std::wstring data(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Without RRF_NOEXPAND a REG_EXPAND_SZ would come back expanded, as
        // if it were a REG_SZ.
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS status = RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name.c_str(),
                                            RRF_RT_REG_SZ | RRF_RT_REG_DWORD | RRF_NOEXPAND, &type,
                                            data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size / sizeof(wchar_t) + 1);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        if (type == REG_DWORD) {
            DWORD number = 0;
            if (size != sizeof number) {
                return std::nullopt;
            }
            std::memcpy(&number, data.data(), sizeof number);
            return static_cast<std::int32_t>(number);
        }
        // The text keeps the NUL the call ends it with; GetRegValue cuts there.
        data.resize(size / sizeof(wchar_t));
        return Utf8(data);
    }
    return std::nullopt;
}

}  // namespace cantrel
