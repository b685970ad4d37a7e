/*
 * Checks the percentage text and the verdict made from a count of misses and a count of lines. The
 * verdict follows the rounded percentage, so a song with a miss can still rate as exact.
 */
#include "core/match_rating.h"

#include <gtest/gtest.h>

namespace cantrel {
namespace {

struct RatingCase {
    std::int64_t misses;
    std::int64_t lines;
    const char* separator;
    const char* percent;
    const char* verdict;
};

class RateMatchTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RateMatchTest, ShowsPercentageAndVerdict) {
    const RatingCase& c = GetParam();
    MatchRating rating = RateMatch(c.misses, c.lines, c.separator);
    EXPECT_EQ(rating.percentText, c.percent);
    EXPECT_EQ(rating.verdict, c.verdict);
}

// The share is (lines - misses) / lines: 7 misses in 80 lines give 73 / 80 = 0.9125, shown as
// 91.3, and 10 misses in 3 lines give -233.3. Zero lines show 0.0 instead of dividing by zero. The
// cases at 95.0 and 94.9 hold the border between High and Poor. The separator is a string because
// U+066B takes more than one byte in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Ratings, RateMatchTest,
    ::testing::Values(RatingCase{0, 2, ".", "100.0% Match", "Exact Match! :)"},
                      RatingCase{1, 5000, ".", "100.0% Match", "Exact Match! :)"},
                      RatingCase{1, 2000, ".", "100.0% Match", "Exact Match! :)"},  // 99.95
                      RatingCase{1, 20, ".", "95.0% Match", "High Match"},
                      RatingCase{51, 1000, ".", "94.9% Match", "Poor Match"},
                      RatingCase{1, 8, ".", "87.5% Match", "Poor Match"},
                      RatingCase{7, 80, ".", "91.3% Match", "Poor Match"},  // 0.9125
                      RatingCase{10, 3, ".", "-233.3% Match", "Poor Match"},
                      RatingCase{0, 0, ".", "0.0% Match", "Poor Match"},
                      RatingCase{5, 5, ".", "0.0% Match", "Poor Match"},
                      // The verdict reads the text the user sees, whatever the separator.
                      RatingCase{1, 20, ",", "95,0% Match", "High Match"},
                      RatingCase{0, 20, ",", "100,0% Match", "Exact Match! :)"},
                      RatingCase{1, 20, "\u066B", "95\u066B0% Match", "High Match"}));

}  // namespace
}  // namespace cantrel
