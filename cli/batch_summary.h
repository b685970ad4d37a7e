#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "batch/song_conversion.h"

namespace cantrel {

// What the user reads at the end of a batch: counts by outcome, the outputs
// kept because they existed, the LRC files players may refuse, the names that
// did not fit the name format and the ten worst matches on standard output,
// the songs that failed and why on standard error. Long lists are cut; the report
// file has everything.
class BatchSummary {
  public:
    void Add(const SongReport& song);
    void Print(std::ostream& out, std::ostream& err) const;
    bool AnyFailed() const;

  private:
    static constexpr std::size_t kListed = 20;
    static constexpr std::size_t kWorst = 10;

    std::size_t songs_ = 0;
    std::array<std::size_t, 7> counts_{};
    std::vector<std::string> skipped_;
    std::size_t skippedTotal_ = 0;
    std::vector<std::string> failed_;
    std::size_t failedTotal_ = 0;
    std::size_t lrcWritten_ = 0;
    std::size_t lrcStartsUntimed_ = 0;
    std::size_t lrcNotUtf8_ = 0;
    std::size_t lrcMarkWithoutHeader_ = 0;
    bool headerAlways_ = false;         // misfits got [by:Cantrel]
    std::vector<std::string> misfits_;  // names that did not fit the name format
    std::size_t misfitTotal_ = 0;
    bool placementAsked_ = false;
    std::int64_t placed_ = 0;
    std::int64_t taggedLines_ = 0;  // after placement, in matched songs
    std::int64_t matchedLines_ = 0;
    struct Worst {
        double percent;
        std::string match;
        std::string verdict;
        std::string kas;
    };
    std::vector<Worst> worst_;  // sorted, at most ten
};

}  // namespace cantrel
