#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/ordered_songs.h"
#include "batch/song_conversion.h"
#include "platform/disk_flush.h"

namespace cantrel {

// Puts a song's finished outputs in place. An output whose target someone
// made meanwhile is kept as theirs and the song counts as skipped for it;
// outputs flushed one by one have their folder flushed at the end.
void CommitSong(SongReport& song, std::vector<PreparedFile>& outputs);

// Songs whose outputs replace existing files wait here, their new files
// complete under temporary names, while a thread of its own puts them in
// place a group at a time: one flush of a file system makes a whole group's
// new bytes durable before any old file goes, far cheaper than a flush a
// file, and the converting threads never wait for the disk. A flush that
// fails keeps every old file of its group.
class ReplaceCommitter {
  public:
    // `mostWaiting` bounds the songs held (each holds its files open).
    ReplaceCommitter(OrderedSongs& songs, DiskFlusher& flusher, std::size_t mostWaiting);
    ~ReplaceCommitter();

    void Add(std::size_t index, SongReport song, std::vector<PreparedFile> outputs);
    // Puts what is waiting in place now, without waiting for a full group.
    void Hurry();
    // Puts everything in place and stops the thread.
    void Finish();

  private:
    // Each flush also commits the file system's journal: fewer, larger
    // groups cost less, up to a few hundred songs.
    static constexpr std::size_t kGroupSize = 256;
    struct Entry {
        std::size_t index;
        SongReport song;
        std::vector<PreparedFile> outputs;
    };

    void Run();
    void Commit(std::vector<Entry>& group);

    OrderedSongs& songs_;
    DiskFlusher& flusher_;
    const std::size_t groupSize_;
    const std::size_t mostWaiting_;
    std::mutex mutex_;
    std::condition_variable groupReady_;
    std::condition_variable roomLeft_;
    std::vector<Entry> waiting_;
    bool hurry_ = false;
    bool finishing_ = false;
    std::thread thread_;
};

}  // namespace cantrel
