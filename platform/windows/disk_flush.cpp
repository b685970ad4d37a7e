#include "platform/disk_flush.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/path_text.h"
#include "platform/windows/wide_text.h"

namespace cantrel {

namespace {

bool IsFolder(const std::string& folder, int& reason) {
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

// The volume a folder lies on, told apart by its serial number.
bool VolumeOf(const std::string& folder, unsigned long& serial) {
    const HANDLE handle = CreateFileW(WidePath(folder).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    serial = info.dwVolumeSerialNumber;
    return ok;
}

}  // namespace

// Windows lets no ordinary program flush a folder or a whole volume (that
// takes an administrator's handle on the volume). The names are made
// durable where they are given instead: each rename is made with
// MOVEFILE_WRITE_THROUGH, which returns only once the rename is on the disk.
// What is left to check here is that the folder is still there.
bool FlushFolder(const std::string& folder, std::string& error) {
    int reason = 0;
    if (!IsFolder(folder, reason)) {
        error = "Cannot flush the folder " + Quoted(folder) +
                " to the disk: " + std::strerror(reason) + ".";
        return false;
    }
    return true;
}

DiskFlusher::DiskFlusher()
    : id_([] {
          static std::atomic<unsigned long> next{1};
          return next++;
      }()) {}

DiskFlusher::~DiskFlusher() = default;

// With no flush of a whole volume, every file is flushed (FlushFileBuffers)
// as it is written, wherever it is.
bool DiskFlusher::Watch(const std::string& folder, Place& place, std::string& error) {
    unsigned long serial = 0;
    if (!VolumeOf(folder, serial)) {
        error = "Cannot write in " + Quoted(folder) + ": " +
                std::strerror(ErrnoFromWindows(GetLastError())) + ".";
        return false;
    }
    std::lock_guard lock(mutex_);
    auto found = byDevice_.find(serial);
    if (found == byDevice_.end()) {
        FileSystem fileSystem;
        fileSystem.folder = folder;
        fileSystem.whole = false;
        fileSystems_.push_back(std::move(fileSystem));
        found = byDevice_.emplace(serial, static_cast<int>(fileSystems_.size() - 1)).first;
    }
    place.fileSystem = found->second;
    place.eachFile = true;
    return true;
}

bool DiskFlusher::FlushLocked(std::size_t /*index*/, std::string& /*error*/) {
    return true;  // each file there was flushed as it was written
}

bool DiskFlusher::FlushFileSystems(const std::set<int>& /*fileSystems*/, std::string& /*error*/) {
    return true;
}

void DiskFlusher::NamedIn(const std::string& folder) {
    std::lock_guard lock(mutex_);
    namedIn_.insert(folder);
}

bool DiskFlusher::FlushAll(std::string& error) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> failed;
    std::string reason;
    for (const std::string& folder : namedIn_) {
        std::string problem;
        if (!FlushFolder(folder, problem)) {
            failed.push_back(folder);
            reason = problem;
        }
    }
    if (failed.empty()) {
        return true;
    }
    // One reason is enough to act on; the places tell what to check.
    error = reason + " What was written under ";
    for (std::size_t k = 0; k < failed.size() && k < 3; ++k) {
        error += (k == 0 ? "" : ", ") + Quoted(failed[k]);
    }
    if (failed.size() > 3) {
        error += " and " + std::to_string(failed.size() - 3) + " more folders";
    }
    error += " may not be on the disk.";
    return false;
}

}  // namespace cantrel
