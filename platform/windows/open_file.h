#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace cantrel {

enum class FileKind { kNone, kRegular, kFolder, kOther };

// A file opened for reading through its UTF-16 path, closed when this goes.
// Others may go on reading, writing, renaming and deleting it meanwhile, as
// they could on any other system.
struct OpenFile {
    OpenFile() = default;
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    explicit operator bool() const { return handle != INVALID_HANDLE_VALUE; }
    // Hands the handle over to the caller.
    HANDLE Release();

    HANDLE handle = INVALID_HANDLE_VALUE;
    FileKind kind = FileKind::kNone;  // also set for a folder, which is not opened
    std::uint64_t size = 0;           // of a regular file
    int error = 0;                    // errno-style, when not opened
};

OpenFile OpenForReading(const std::string& path);

}  // namespace cantrel
