#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

namespace cantrel {

// One line on a terminal, redrawn at most ten times a second: songs done of
// the total, songs a second and the time left.
class ProgressBar {
  public:
    ProgressBar(std::ostream& out, std::size_t total, bool enabled);
    void Update(std::size_t done);
    // Clears the line so the summary starts on a clean one.
    void Finish();

  private:
    std::ostream& out_;
    std::size_t total_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace cantrel
