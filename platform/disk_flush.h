#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/result.h"

namespace cantrel {

// Flushes a folder's entries (the names just given to files in it) to the
// disk; fails with a sentence for the user when the disk reports an error.
Status FlushFolder(const std::string& folder);

// Makes a batch's outputs durable at the least cost each file system allows.
// Local file systems that flush all they hold with one call, and report any
// error since the flusher started watching them, are flushed whole: once
// before old files are replaced and once at the end. Anything else (network
// and FUSE file systems, whose whole-file-system flush may reach no server)
// gets each file flushed as it is written and each folder at the end.
// Several threads may use one flusher.
class DiskFlusher {
  public:
    DiskFlusher() = default;
    ~DiskFlusher();
    DiskFlusher(const DiskFlusher&) = delete;
    DiskFlusher& operator=(const DiskFlusher&) = delete;

    struct Place {
        int fileSystem = -1;    // an index for FlushFileSystems
        bool eachFile = false;  // flush every file written there yourself
    };

    // Call before writing into `folder`: errors the disk meets from then on
    // are reported by the flushes below.
    Result<Place> Watch(const std::string& folder);

    // Flushes these file systems (indexes from Watch) now.
    Status FlushFileSystems(const std::set<int>& fileSystems);

    // A folder in which files flushed one by one were named: its entries are
    // flushed at the end.
    void NamedIn(const std::string& folder);

    // A folder this run made (below an output folder, say): on file systems
    // flushed file by file, it and its parent are flushed at the end.
    void MadeFolder(const std::string& folder);

    // Flushes everything watched and every folder named. A failure names
    // what may not be on the disk.
    Status FlushAll();

  private:
    struct FileSystem {
        int fd = -1;  // a folder on it, opened when it was first watched
        std::string folder;
        bool whole = false;
        std::set<std::string> folders;  // every folder watched on it
    };

    Status FlushLocked(std::size_t index);

    std::mutex mutex_;
    std::map<unsigned long, int> byDevice_;
    std::vector<FileSystem> fileSystems_;
    std::set<std::string> namedIn_;
};

}  // namespace cantrel
