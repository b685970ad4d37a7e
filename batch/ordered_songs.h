#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/song_conversion.h"

namespace cantrel {

// Songs leave the batch in the order they were planned, whichever thread
// finished them, so the summary and report are the same for any number of
// jobs. A song finished early waits for the songs before it; so that the
// waiting ones cannot pile up (one slow, huge song while the others race on),
// a thread that runs too far ahead waits before it starts another song.
class OrderedSongs {
  public:
    // `deliver` sees every song once, in order, under a lock of its own.
    explicit OrderedSongs(std::function<void(const SongReport&)> deliver)
        : deliver_(std::move(deliver)) {}

    void Deliver(std::size_t index, SongReport song);
    // Several songs under one lock; `songs` is emptied.
    void Deliver(std::vector<std::pair<std::size_t, SongReport>>& songs);

    // Blocks while song `index` is too far ahead of the first song not yet
    // delivered, or the songs waiting hold too much. `hurry` is called
    // before waiting, so that songs held elsewhere can be delivered.
    void WaitForRoom(std::size_t index, const std::function<void()>& hurry);

  private:
    // Songs further ahead than this wait for the ones before them.
    static constexpr std::size_t kMostAhead = 256;
    // The unmatched timings the waiting songs may hold (a few bytes each).
    static constexpr std::size_t kMostWeight = 1 << 22;

    void Place(std::size_t index, SongReport&& song);
    void EmitReady();
    bool HasRoom(std::size_t index) const;

    std::mutex mutex_;
    std::condition_variable roomMade_;
    // Song `next_` sits at `start_`; the slots are reused, not allocated a song.
    std::vector<std::optional<SongReport>> window_;
    std::size_t start_ = 0;
    std::size_t next_ = 0;
    std::size_t weight_ = 0;
    std::function<void(const SongReport&)> deliver_;
};

}  // namespace cantrel
