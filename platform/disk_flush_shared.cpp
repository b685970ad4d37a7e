#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/disk_flush.h"
#include "platform/disk_flush_calls.h"
#include "platform/path_text.h"

// What a flusher does the same way on every system; the flushes themselves
// are in disk_flush.cpp and windows/disk_flush.cpp.
namespace cantrel {

bool FlushFolder(const std::string& folder, std::string& error) {
    int reason = 0;
    if (!flush_calls::FlushFolderEntries(folder, reason)) {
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

DiskFlusher::~DiskFlusher() {
    for (const FileSystem& fileSystem : fileSystems_) {
        flush_calls::CloseFileSystem(fileSystem.fd);
    }
}

bool DiskFlusher::Watch(const std::string& folder, Place& place, std::string& error) {
    unsigned long key = 0;
    int reason = 0;
    if (!flush_calls::FileSystemKey(folder, key, reason)) {
        error = "Cannot write in " + Quoted(folder) + ": " + std::strerror(reason) + ".";
        return false;
    }
    std::lock_guard lock(mutex_);
    auto found = byDevice_.find(key);
    if (found == byDevice_.end()) {
        FileSystem fileSystem;
        if (!flush_calls::OpenFileSystem(folder, fileSystem.fd, fileSystem.whole, reason)) {
            error = "Cannot write in " + Quoted(folder) + ": " + std::strerror(reason) + ".";
            return false;
        }
        fileSystem.folder = folder;
        fileSystems_.push_back(std::move(fileSystem));
        found = byDevice_.emplace(key, static_cast<int>(fileSystems_.size() - 1)).first;
    }
    FileSystem& fileSystem = fileSystems_[static_cast<std::size_t>(found->second)];
    fileSystem.folders.insert(folder);
    place.fileSystem = found->second;
    place.eachFile = !fileSystem.whole;
    return true;
}

bool DiskFlusher::FlushLocked(std::size_t index, std::string& error) {
    const FileSystem& fileSystem = fileSystems_[index];
    int reason = 0;
    if (!fileSystem.whole || flush_calls::FlushFileSystem(fileSystem.fd, reason)) {
        return true;
    }
    error = "Cannot flush the files written under " + Quoted(fileSystem.folder) +
            " to the disk: " + std::strerror(reason) + ".";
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

void DiskFlusher::MadeFolder(const std::string& folder) {
    Place place;
    std::string ignored;
    if (!Watch(folder, place, ignored) || place.eachFile) {
        // A new folder is an entry in its parent as much as a place for
        // files: both must reach the disk for the files below to be found.
        NamedIn(folder);
        NamedIn(FolderOf(folder));
    }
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
