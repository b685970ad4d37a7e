/*
 * The Linux side of flushing: it identifies file systems, opens a folder as a handle on one, and
 * flushes either the whole file system or one folder's entries. The flushing calls go through the
 * table that Calls() gives, while opening, closing and stat are direct. Failures hand errno back
 * in reason.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/disk_flush_calls.h"
#include "platform/file_system_calls.h"

namespace cantrel {

// The values are matched to the fields by position, so the order here must follow the struct's.
FileSystemCalls RealFileSystemCalls() {
    return {::syncfs, ::fsync, ::linkat, ::renameat2, ::rename, ::fstatfs, true};
}

}  // namespace cantrel

namespace cantrel::flush_calls {

namespace {

// File systems whose syncfs writes out every file, folder and journal entry
// and reports the write-back errors met since the descriptor was opened.
bool FlushesWhole(int fd) {
    struct statfs info {};
    // A file system that cannot be identified counts as one not flushed whole, which makes the
    // caller flush file by file.
    if (Calls().fstatfs(fd, &info) != 0) {
        return false;
    }
    // Compared unsigned because a signed 32-bit f_type would hold a value such as 0x9123683E as a
    // negative number.
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // XFS
        case 0x9123683E:  // Btrfs
        case 0xF2F52010:  // F2FS
        case 0x01021994:  // tmpfs
        case 0x858458F6:  // ramfs
            return true;
        default:
            return false;
    }
}

int OpenFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool FileSystemKey(const std::string& folder, unsigned long& key, int& reason) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        reason = errno;
        return false;
    }
    key = static_cast<unsigned long>(info.st_dev);
    return true;
}

bool OpenFileSystem(const std::string& folder, int& handle, bool& whole, int& reason) {
    // On success the descriptor stays open and belongs to the caller, who ends it with
    // CloseFileSystem.
    handle = OpenFolder(folder);
    if (handle < 0) {
        reason = errno;
        return false;
    }
    whole = FlushesWhole(handle);
    return true;
}

void CloseFileSystem(int handle) {
    ::close(handle);
}

bool FlushFileSystem(int handle, int& reason) {
    if (Calls().syncfs(handle) != 0) {
        reason = errno;
        return false;
    }
    return true;
}

bool FlushFolderEntries(const std::string& folder, int& reason) {
    const int fd = OpenFolder(folder);
    if (fd < 0 || Calls().fsync(fd) != 0) {
        // Read before the close below, which may set errno itself.
        reason = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace cantrel::flush_calls
