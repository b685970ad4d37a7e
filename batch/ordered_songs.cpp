#include "batch/ordered_songs.h"

namespace cantrel {

namespace {

std::size_t WeightOf(const SongReport& song) {
    return 1 + song.unmatched.size();
}

}  // namespace

void OrderedSongs::Deliver(std::size_t index, SongReport song) {
    {
        std::lock_guard lock(mutex_);
        Place(index, std::move(song));
        EmitReady();
    }
    roomMade_.notify_all();
}

void OrderedSongs::Deliver(std::vector<std::pair<std::size_t, SongReport>>& songs) {
    {
        std::lock_guard lock(mutex_);
        for (auto& [index, song] : songs) {
            Place(index, std::move(song));
        }
        EmitReady();
    }
    songs.clear();
    roomMade_.notify_all();
}

bool OrderedSongs::HasRoom(std::size_t index) const {
    // The first song not yet delivered is never held up, or nothing would
    // ever be delivered again.
    return index <= next_ || (index < next_ + kMostAhead && weight_ <= kMostWeight);
}

void OrderedSongs::WaitForRoom(std::size_t index, const std::function<void()>& hurry) {
    std::unique_lock lock(mutex_);
    if (HasRoom(index)) {
        return;
    }
    lock.unlock();
    hurry();
    lock.lock();
    roomMade_.wait(lock, [&] { return HasRoom(index); });
}

// Songs finish nearly in order, so the ones waiting for an earlier song sit
// in a short window by their distance from it.
void OrderedSongs::Place(std::size_t index, SongReport&& song) {
    const std::size_t slot = start_ + (index - next_);
    if (window_.size() <= slot) {
        window_.resize(slot + 1);
    }
    weight_ += WeightOf(song);
    window_[slot] = std::move(song);
}

void OrderedSongs::EmitReady() {
    while (start_ < window_.size() && window_[start_]) {
        deliver_(*window_[start_]);
        weight_ -= WeightOf(*window_[start_]);
        window_[start_].reset();
        ++start_;
        ++next_;
    }
    if (start_ == window_.size()) {
        window_.clear();  // keeps its memory
        start_ = 0;
    } else if (start_ >= 64 && start_ * 2 >= window_.size()) {
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
}

}  // namespace cantrel
