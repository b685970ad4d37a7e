/*
 * Opens a path for reading and sorts what it finds into regular file, folder or other, with one
 * OpenFile owning the handle at a time. Moving from it or calling Release leaves
 * INVALID_HANDLE_VALUE behind, which the destructor takes as nothing to close. The kind matters
 * beside the handle: a folder is marked as one even when the open failed.
 */
#include "platform/windows/open_file.h"

#include <utility>

#include "platform/windows/wide_text.h"

namespace cantrel {

// The members' default values come first, so the assignment finds an invalid handle and closes
// nothing.
OpenFile::OpenFile(OpenFile&& other) noexcept {
    *this = std::move(other);
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    // Without this test, moving an object onto itself would leave it holding a handle it had just
    // closed.
    if (this != &other) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
        handle = std::exchange(other.handle, INVALID_HANDLE_VALUE);
        kind = other.kind;
        size = other.size;
        error = other.error;
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
}

HANDLE OpenFile::Release() {
    return std::exchange(handle, INVALID_HANDLE_VALUE);
}

OpenFile OpenForReading(const std::string& path) {
    OpenFile file;
    const std::wstring wide = WidePath(path);
    file.handle = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE) {
        // Saved at once, since GetFileAttributesW may overwrite the last error.
        const DWORD error = GetLastError();
        // A folder cannot be opened as a file; say what it is rather than
        // "Permission denied".
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            file.kind = FileKind::kFolder;
        }
        file.error = ErrnoFromWindows(error);
        return file;
    }
    if (GetFileType(file.handle) != FILE_TYPE_DISK) {
        file.kind = FileKind::kOther;  // a pipe, a console, NUL
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file.handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.kind = FileKind::kFolder;
        return file;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.handle, &size)) {
        // The error is taken before CloseHandle can change it, and Release keeps the destructor
        // from closing the handle twice. The kind stays kNone.
        file.error = ErrnoFromWindows(GetLastError());
        CloseHandle(file.Release());
        return file;
    }
    file.kind = FileKind::kRegular;
    file.size = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

}  // namespace cantrel
