#include "platform/windows/windows_registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/windows/wide_text.h"

namespace cantrel {

namespace {

HKEY AsKey(RegHandle handle) {
    return reinterpret_cast<HKEY>(handle);
}

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

}  // namespace

RegStatus WindowsRegistry::Open(RegHandle root, const std::string& subKey, RegHandle& key) {
    HKEY opened = nullptr;
    const LSTATUS status =
        RegOpenKeyExW(AsKey(root), Wide(subKey).c_str(), 0, KEY_QUERY_VALUE, &opened);
    key = status == ERROR_SUCCESS ? reinterpret_cast<RegHandle>(opened) : 0;
    return status;
}

RegStatus WindowsRegistry::Query(RegHandle key, const std::string& valueName, std::uint32_t& type,
                                 std::uint8_t* data, std::uint32_t& size) {
    const std::wstring name = Wide(valueName);
    const wchar_t* wideName = valueName.empty() ? nullptr : name.c_str();
    // The value is read whole first: a text's UTF-8 size is only known once
    // its UTF-16 form is in hand. A value that grows between the two calls
    // is read again.
    std::vector<std::uint8_t> raw;
    DWORD rawType = 0;
    LSTATUS status = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 4 && status == ERROR_MORE_DATA; ++attempt) {
        DWORD rawSize = 0;
        status = RegQueryValueExW(AsKey(key), wideName, nullptr, &rawType, nullptr, &rawSize);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        raw.resize(rawSize);
        status = RegQueryValueExW(AsKey(key), wideName, nullptr, &rawType, raw.data(), &rawSize);
        raw.resize(rawSize);
    }
    if (status != ERROR_SUCCESS) {
        return status;
    }
    type = rawType;
    std::string bytes;
    if (IsText(rawType)) {
        std::wstring text(raw.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), raw.data(), text.size() * sizeof(wchar_t));
        // A text stored without its NUL is handed out with one, as the
        // system's own ANSI call does.
        if (text.empty() || text.back() != L'\0') {
            text += L'\0';
        }
        bytes = Utf8(text);
    } else {
        bytes.assign(raw.begin(), raw.end());
    }
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    if (data == nullptr) {
        size = needed;
        return kErrorSuccess;
    }
    if (size < needed) {
        size = needed;
        return kErrorMoreData;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    size = needed;
    return kErrorSuccess;
}

RegStatus WindowsRegistry::Close(RegHandle key) {
    if (key == 0) {
        return kErrorInvalidHandle;
    }
    return RegCloseKey(AsKey(key));
}

}  // namespace cantrel
