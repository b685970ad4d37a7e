#include <windows.h>

#include <cerrno>

#include "platform/disk_flush_calls.h"
#include "platform/file_system_calls.h"
#include "platform/windows/wide_text.h"

// Windows lets no ordinary program flush a folder or a whole volume. Every
// file is flushed (FlushFileBuffers) as it is written, and names are made
// durable where they are given: each rename is made with
// MOVEFILE_WRITE_THROUGH, which returns only once the rename is on the disk.
namespace cantrel {

namespace {

int FlushThroughTheSystem(void* handle) {
    return FlushFileBuffers(static_cast<HANDLE>(handle));
}

}  // namespace

FileSystemCalls RealFileSystemCalls() {
    return {FlushThroughTheSystem};
}

}  // namespace cantrel

namespace cantrel::flush_calls {

// No file system is flushed whole here, so which one a folder lies on never
// matters: they all share one key.
bool FileSystemKey(const std::string& /*folder*/, unsigned long& key, int& /*reason*/) {
    key = 0;
    return true;
}

// What is left to check is that the folder is still there.
bool FlushFolderEntries(const std::string& folder, int& reason) {
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = ErrnoFromWindows(GetLastError());
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        reason = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace cantrel::flush_calls
