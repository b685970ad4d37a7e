#include "platform/disk_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/file_system_calls.h"
#include "platform/path_text.h"

namespace cantrel {

namespace {

// File systems whose syncfs writes out every file, folder and journal entry
// and reports the write-back errors met since the descriptor was opened.
bool FlushesWhole(int fd) {
    struct statfs info {};
    if (Calls().fstatfs(fd, &info) != 0) {
        return false;
    }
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

bool FlushFolder(const std::string& folder, std::string& error) {
    const int fd = OpenFolder(folder);
    if (fd < 0 || Calls().fsync(fd) != 0) {
        const int reason = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        error = "Cannot flush the folder " + Quoted(folder) +
                " to the disk: " + std::strerror(reason) + ".";
        return false;
    }
    ::close(fd);
    return true;
}

DiskFlusher::DiskFlusher()
    : id_([] {
          static std::atomic<unsigned long> next{1};
          return next++;
      }()) {}

DiskFlusher::~DiskFlusher() {
    for (const FileSystem& fileSystem : fileSystems_) {
        ::close(fileSystem.fd);
    }
}

bool DiskFlusher::Watch(const std::string& folder, Place& place, std::string& error) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        error = "Cannot write in " + Quoted(folder) + ": " + std::strerror(errno) + ".";
        return false;
    }
    std::lock_guard lock(mutex_);
    auto found = byDevice_.find(static_cast<unsigned long>(info.st_dev));
    if (found == byDevice_.end()) {
        FileSystem fileSystem;
        fileSystem.fd = OpenFolder(folder);
        if (fileSystem.fd < 0) {
            error = "Cannot write in " + Quoted(folder) + ": " + std::strerror(errno) + ".";
            return false;
        }
        fileSystem.folder = folder;
        fileSystem.whole = FlushesWhole(fileSystem.fd);
        fileSystems_.push_back(std::move(fileSystem));
        found = byDevice_
                    .emplace(static_cast<unsigned long>(info.st_dev),
                             static_cast<int>(fileSystems_.size() - 1))
                    .first;
    }
    FileSystem& fileSystem = fileSystems_[static_cast<std::size_t>(found->second)];
    fileSystem.folders.insert(folder);
    place.fileSystem = found->second;
    place.eachFile = !fileSystem.whole;
    return true;
}

bool DiskFlusher::FlushLocked(std::size_t index, std::string& error) {
    const FileSystem& fileSystem = fileSystems_[index];
    if (!fileSystem.whole || Calls().syncfs(fileSystem.fd) == 0) {
        return true;
    }
    error = "Cannot flush the files written under " + Quoted(fileSystem.folder) +
            " to the disk: " + std::strerror(errno) + ".";
    return false;
}

bool DiskFlusher::FlushFileSystems(const std::set<int>& fileSystems, std::string& error) {
    std::lock_guard lock(mutex_);
    bool ok = true;
    for (int index : fileSystems) {
        ok = FlushLocked(static_cast<std::size_t>(index), error) && ok;
    }
    return ok;
}

void DiskFlusher::NamedIn(const std::string& folder) {
    std::lock_guard lock(mutex_);
    namedIn_.insert(folder);
}

bool DiskFlusher::FlushAll(std::string& error) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> failed;
    std::string reason;
    for (std::size_t k = 0; k < fileSystems_.size(); ++k) {
        std::string problem;
        if (!FlushLocked(k, problem)) {
            // Everything written on that file system is equally at stake.
            failed.insert(failed.end(), fileSystems_[k].folders.begin(),
                          fileSystems_[k].folders.end());
            reason = problem;
        }
    }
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
    std::sort(failed.begin(), failed.end());
    failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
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
