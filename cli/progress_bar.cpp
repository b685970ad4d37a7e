/*
 * Draws a status line that overwrites itself by starting with a carriage return, from the counts
 * passed to Update. The rate and the time left are averages since construction, not the recent
 * speed.
 */
#include "cli/progress_bar.h"

#include <cstdio>
#include <string>

namespace cantrel {

// `lastDrawn_` starts a second in the past, so the first Update is past the 100 ms limit and draws
// at once.
ProgressBar::ProgressBar(std::ostream& out, std::size_t total, bool enabled)
    : out_(out),
      total_(total),
      enabled_(enabled),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_ - std::chrono::seconds(1)) {}

void ProgressBar::Update(std::size_t done) {
    if (!enabled_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The final count is drawn however recent the last redraw was.
    if (done < total_ && now - lastDrawn_ < std::chrono::milliseconds(100)) {
        return;
    }
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0.0;
    constexpr int kWidth = 30;
    // 50 of 200 songs give 30 * 50 / 200 = 7 marks and 23 spaces; an empty batch shows a full bar.
    const int filled = total_ == 0 ? kWidth : static_cast<int>(kWidth * done / total_);
    char line[160];
    std::snprintf(line, sizeof line, "\r[%s%s] %zu/%zu songs  %.0f songs/s  %d:%02d left ",
                  std::string(static_cast<std::size_t>(filled), '#').c_str(),
                  std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), done, total_,
                  rate, static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    out_ << line << std::flush;
}

void ProgressBar::Finish() {
    if (enabled_) {
        out_ << "\r" << std::string(100, ' ') << "\r" << std::flush;
    }
}

}  // namespace cantrel
