/*
 * Gives finished outputs their final names and corrects each song's report to match what took
 * place. CommitSong does this for one song, both for the converting workers and for the
 * committer's own thread. Add queues songs under mutex_; Run swaps the whole queue out and passes
 * it to Commit, which flushes, commits and delivers. Finish must follow the last Add, since
 * nothing empties the queue once the thread has ended.
 */
#include "batch/replace_committer.h"

#include <algorithm>
#include <set>

namespace cantrel {

void CommitSong(SongReport& song, std::vector<PreparedFile>& outputs) {
    for (PreparedFile& output : outputs) {
        if (const Status committed = output.Commit(); !committed) {
            song.outcome = SongOutcome::kWriteFailed;
            song.message = committed.Message();
            song.Unwrite(output.Path());
        } else if (output.KeptExisting()) {
            song.Unwrite(output.Path());
            song.skipped.push_back(output.Path());
        }
    }
    outputs.clear();
    // A failure above keeps its outcome. `written` still names outputs the worker held back for
    // the committer, so a song with one of those waiting stays converted for now.
    if (song.outcome == SongOutcome::kConverted && song.written.empty()) {
        song.outcome = SongOutcome::kSkipped;
    }
}

// A group is half of what may wait, held between 1 and kGroupSize: 100 gives 50, 1000 gives 256, 1
// gives 1. It never exceeds mostWaiting_, so a full queue wakes the thread. thread_ is declared
// last, so Run starts with the other members built.
ReplaceCommitter::ReplaceCommitter(OrderedSongs& songs, DiskFlusher& flusher,
                                   std::size_t mostWaiting)
    : songs_(songs),
      flusher_(flusher),
      groupSize_(std::max<std::size_t>(1, std::min(kGroupSize, mostWaiting / 2))),
      mostWaiting_(std::max<std::size_t>(1, mostWaiting)),
      thread_([this] { Run(); }) {}

ReplaceCommitter::~ReplaceCommitter() {
    Finish();
}

void ReplaceCommitter::Add(std::size_t index, SongReport song, std::vector<PreparedFile> outputs) {
    std::unique_lock lock(mutex_);
    // Waiting songs hold memory and open files: never let too many pile up.
    roomLeft_.wait(lock, [this] { return waiting_.size() < mostWaiting_; });
    waiting_.push_back({index, std::move(song), std::move(outputs)});
    if (waiting_.size() >= groupSize_) {
        groupReady_.notify_one();
    }
}

void ReplaceCommitter::Hurry() {
    {
        std::lock_guard lock(mutex_);
        // The flag outlasts a notify that comes while Run is committing; its next wait sees it.
        hurry_ = true;
    }
    groupReady_.notify_one();
}

void ReplaceCommitter::Finish() {
    {
        std::lock_guard lock(mutex_);
        if (finishing_) {
            return;
        }
        finishing_ = true;
    }
    groupReady_.notify_one();
    thread_.join();
}

void ReplaceCommitter::Run() {
    for (;;) {
        std::vector<Entry> group;
        bool last = false;
        {
            std::unique_lock lock(mutex_);
            groupReady_.wait(
                lock, [this] { return finishing_ || hurry_ || waiting_.size() >= groupSize_; });
            group.swap(waiting_);
            hurry_ = false;
            // Read under the same lock as the swap, so songs added before Finish are in this last
            // group.
            last = finishing_;
        }
        roomLeft_.notify_all();
        if (!group.empty()) {
            Commit(group);
        }
        if (last) {
            return;
        }
    }
}

void ReplaceCommitter::Commit(std::vector<Entry>& group) {
    std::set<int> fileSystems;
    for (const Entry& entry : group) {
        for (const PreparedFile& output : entry.outputs) {
            fileSystems.insert(output.FlushPlace().fileSystem);
        }
    }
    // One status covers the whole group, so a failure on one file system holds back songs on the
    // others too.
    const Status flushed = flusher_.FlushFileSystems(fileSystems);
    for (Entry& entry : group) {
        if (flushed) {
            CommitSong(entry.song, entry.outputs);
        } else {
            // The new bytes may not be on the disk: the old files stay.
            for (const PreparedFile& output : entry.outputs) {
                entry.song.Unwrite(output.Path());
            }
            entry.outputs.clear();
            entry.song.outcome = SongOutcome::kWriteFailed;
            entry.song.message = flushed.Message() + " The existing files were kept.";
        }
        songs_.Deliver(entry.index, std::move(entry.song));
    }
}

}  // namespace cantrel
