/*
 * Tracks which file systems a run writes to and turns the platform's flush calls into results with
 * sentences for the user. Watch gives each file system one entry and hands back its index, along
 * with whether the caller must flush files there one by one. Later flushes go by that index, while
 * folders named one by one collect in a separate set that FlushAll works through last. One mutex
 * guards the entries and the set, so a folder has to be watched before it is written to, and
 * FlushAll belongs after the last write.
 */
#include <algorithm>
#include <cstring>

#include "platform/disk_flush.h"
#include "platform/disk_flush_calls.h"
#include "platform/path_text.h"

// What a flusher does the same way on every system; the flushes themselves
// are in disk_flush.cpp and windows/disk_flush.cpp.
namespace cantrel {

Status FlushFolder(const std::string& folder) {
    int reason = 0;
    if (!flush_calls::FlushFolderEntries(folder, reason)) {
        return Status::Failed("Cannot flush the folder " + Quoted(folder) +
                              " to the disk: " + std::strerror(reason) + ".");
    }
    return {};
}

// Closes the handles without flushing, so whatever FlushAll has not covered by then goes
// unreported.
DiskFlusher::~DiskFlusher() {
    for (const FileSystem& fileSystem : fileSystems_) {
        if constexpr (flush_calls::kFlushesFileSystems) {
            flush_calls::CloseFileSystem(fileSystem.fd);
        }
    }
}

Result<DiskFlusher::Place> DiskFlusher::Watch(const std::string& folder) {
    unsigned long key = 0;
    int reason = 0;
    // Captures `reason` by reference, so the sentence carries the error of whichever call failed
    // last before it is used.
    auto cannotWrite = [&] {
        return Result<Place>::Failed("Cannot write in " + Quoted(folder) + ": " +
                                     std::strerror(reason) + ".");
    };
    if (!flush_calls::FileSystemKey(folder, key, reason)) {
        return cannotWrite();
    }
    std::lock_guard lock(mutex_);
    auto found = byDevice_.find(key);
    if (found == byDevice_.end()) {
        FileSystem fileSystem;
        if constexpr (flush_calls::kFlushesFileSystems) {
            if (!flush_calls::OpenFileSystem(folder, fileSystem.fd, fileSystem.whole, reason)) {
                return cannotWrite();
            }
        }
        fileSystem.folder = folder;
        // Entries are only ever appended, which keeps every index already handed out valid.
        fileSystems_.push_back(std::move(fileSystem));
        found = byDevice_.emplace(key, static_cast<int>(fileSystems_.size() - 1)).first;
    }
    // Taken after the push_back above, which may move the entries and would leave an earlier
    // reference dangling.
    FileSystem& fileSystem = fileSystems_[static_cast<std::size_t>(found->second)];
    fileSystem.folders.insert(folder);
    return Place{found->second, !fileSystem.whole};
}

// The caller must hold `mutex_`. A file system that is not flushed whole counts as a success here,
// since its files are flushed as they are written.
Status DiskFlusher::FlushLocked(std::size_t index) {
    const FileSystem& fileSystem = fileSystems_[index];
    int reason = 0;
    if (!fileSystem.whole) {
        return {};
    }
    if constexpr (flush_calls::kFlushesFileSystems) {
        if (flush_calls::FlushFileSystem(fileSystem.fd, reason)) {
            return {};
        }
    }
    return Status::Failed("Cannot flush the files written under " + Quoted(fileSystem.folder) +
                          " to the disk: " + std::strerror(reason) + ".");
}

Status DiskFlusher::FlushFileSystems(const std::set<int>& fileSystems) {
    std::lock_guard lock(mutex_);
    Status last;
    // A failure does not stop the loop: the remaining file systems are still flushed, and the last
    // failure is the one returned.
    for (int index : fileSystems) {
        if (Status flushed = FlushLocked(static_cast<std::size_t>(index)); !flushed) {
            last = flushed;
        }
    }
    return last;
}

void DiskFlusher::NamedIn(const std::string& folder) {
    std::lock_guard lock(mutex_);
    namedIn_.insert(folder);
}

void DiskFlusher::MadeFolder(const std::string& folder) {
    const Result<Place> place = Watch(folder);
    // When Watch fails, the folder is named anyway, so FlushAll still tries it. NamedIn takes the
    // mutex itself, so it must not be held here.
    if (!place || place.Value().eachFile) {
        // A new folder is an entry in its parent as much as a place for
        // files: both must reach the disk for the files below to be found.
        NamedIn(folder);
        NamedIn(FolderOf(folder));
    }
}

Status DiskFlusher::FlushAll() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> failed;
    std::string reason;
    for (std::size_t k = 0; k < fileSystems_.size(); ++k) {
        if (const Status flushed = FlushLocked(k); !flushed) {
            // Everything written on that file system is equally at stake.
            failed.insert(failed.end(), fileSystems_[k].folders.begin(),
                          fileSystems_[k].folders.end());
            reason = flushed.Message();
        }
    }
    for (const std::string& folder : namedIn_) {
        if (const Status flushed = FlushFolder(folder); !flushed) {
            failed.push_back(folder);
            reason = flushed.Message();
        }
    }
    if (failed.empty()) {
        return {};
    }
    // A folder can fail both with its file system and by name; sorting puts the duplicates side by
    // side, where unique can drop them.
    std::sort(failed.begin(), failed.end());
    failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
    // One reason is enough to act on; the places tell what to check.
    std::string error = reason + " What was written under ";
    for (std::size_t k = 0; k < failed.size() && k < 3; ++k) {
        error += (k == 0 ? "" : ", ") + Quoted(failed[k]);
    }
    // With five failed folders, three are quoted and the sentence goes on "and 2 more folders".
    if (failed.size() > 3) {
        error += " and " + std::to_string(failed.size() - 3) + " more folders";
    }
    error += " may not be on the disk.";
    return Status::Failed(error);
}

}  // namespace cantrel
