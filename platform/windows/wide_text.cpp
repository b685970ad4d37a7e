/*
 * Converts text between UTF-8 and the UTF-16 that Windows takes, and turns Windows error codes
 * into errno values. Wide and Utf8 are the two directions of one conversion, and WidePath builds
 * on Wide. It changes long paths alone, and when the system cannot resolve one it returns the
 * plain conversion, so the file call that follows reports the error. Nothing here keeps state
 * between calls.
 */
#include "platform/windows/wide_text.h"

#include <cerrno>

#include "platform/unicode_text.h"

namespace cantrel {

namespace {

// Folders may be at most 248 characters long in the classic calls (room for
// an 8.3 name after them), files 259; the lower figure covers both.
constexpr std::size_t kClassicLimit = 248;

}  // namespace

std::wstring Wide(std::string_view utf8) {
    const std::u16string text = FromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(std::wstring_view wide) {
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring WidePath(const std::string& path) {
    std::wstring wide = Wide(path);
    if (wide.size() < kClassicLimit || wide.starts_with(L"\\\\?\\")) {
        return wide;
    }
    // Without a buffer the call returns the size it needs, the ending NUL included.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return wide;
    }
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // On success the count leaves out the NUL, so it is below needed. A count that is not means
    // the path grew between the two calls.
    if (written == 0 || written >= needed) {
        return wide;
    }
    full.resize(written);
    if (full.starts_with(L"\\\\")) {
        // Only the two leading backslashes go: \\server\share becomes \\?\UNC\server\share.
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

int ErrnoFromWindows(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_NOT_SUPPORTED:
            return ENOSYS;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        default:
            return EIO;
    }
}

}  // namespace cantrel
