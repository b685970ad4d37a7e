#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cantrel {

struct MatchRating {
    std::string percentText;  // e.g. "87.5% Match", with the user's decimal separator
    std::string verdict;      // "Exact Match! :)", "High Match" or "Poor Match"
};

// Rates a pass by the share of lines it did not pass over. The verdict is read
// back from the first three characters of the percentage text, so it follows
// exactly what the user sees: "99.96%" shows as "100.0%" and counts as exact.
// With no lines at all the rating is "0.0% Match", "Poor Match".
// The share of lines the pass did not pass over; 0 when there are no lines.
double MatchRatio(std::int64_t missCount, std::int64_t lineCount);

MatchRating RateMatch(std::int64_t missCount, std::int64_t lineCount,
                      std::string_view decimalSeparator);

}  // namespace cantrel
