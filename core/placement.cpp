#include "core/placement.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/line_opening.h"
#include "core/line_walk.h"
#include "core/time_tag.h"
#include "core/timing_alignment.h"

namespace cantrel {

namespace {

// How likely a line must be, of all the alignments of the song's records,
// for the placement to suggest it, and to call it sure.
constexpr double kLikelyEnoughToSuggest = 0.4;
constexpr double kLikelyEnoughToBeSure = 0.99;

// Two lines are seldom sung less than a second apart: of two timings placed
// that close, one is more likely a stray or a syllable within a line.
constexpr std::int64_t kCrowded = 100;

std::int64_t HundredthsOf(const TagTime& tag) {
    return std::int64_t{tag.minutes} * 6000 + tag.seconds * 100 + tag.hundredths;
}

// The suggestions, the likeliest first, each on a line no other has taken
// and in the order of the timings' times. The alignment keeps that order and
// gives a line one record, but a timing's likeliest line is taken over all
// alignments, and two maybes may each want the same line.
std::vector<PlacementSuggestion> Choose(const std::vector<UnmatchedTiming>& timings,
                                        const std::vector<LineChoice>& choices) {
    std::vector<std::size_t> order;
    for (std::size_t t = 0; t < choices.size(); ++t) {
        // A record whose characters fit nothing is a stray's, wherever the
        // times would have it.
        if (choices[t].line >= 0 && choices[t].byLetters &&
            choices[t].likelihood >= kLikelyEnoughToSuggest) {
            order.push_back(t);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return choices[a].likelihood > choices[b].likelihood;
    });
    std::map<std::int64_t, std::int64_t> lineByTime;  // of the timings taken
    std::vector<PlacementSuggestion> suggestions;
    for (std::size_t t : order) {
        const std::int64_t time = timings[t].hundredths;
        const std::int64_t line = choices[t].line;
        if (lineByTime.count(time) != 0) {
            continue;
        }
        const auto after = lineByTime.upper_bound(time);
        if (after != lineByTime.end() && after->second <= line) {
            continue;
        }
        if (after != lineByTime.begin() && std::prev(after)->second >= line) {
            continue;
        }
        lineByTime.emplace(time, line);
        suggestions.push_back({t, line + 1,
                               choices[t].likelihood >= kLikelyEnoughToBeSure
                                   ? Confidence::kSure
                                   : Confidence::kMaybe});
    }
    return suggestions;
}

}  // namespace

std::optional<UnmatchedTiming> TimingOfItem(std::u16string_view item) {
    const std::optional<TagTime> tag = ReadWellFormedTag(item);
    if (!tag) {
        return std::nullopt;
    }
    UnmatchedTiming timing;
    timing.hundredths = HundredthsOf(*tag);
    timing.syllable = std::u16string(item.substr(kTimeTagLength));
    return timing;
}

std::vector<UnmatchedTiming> DistinctTimings(const UnmatchedList& unmatched) {
    std::vector<UnmatchedTiming> timings;
    unmatched.ForEachDistinct([&](std::u16string_view item) {
        if (std::optional<UnmatchedTiming> timing = TimingOfItem(item)) {
            timings.push_back(std::move(*timing));
        }
    });
    return timings;
}

std::vector<PlacementSuggestion> SuggestPlacements(std::u16string_view text,
                                                   const std::vector<UnmatchedTiming>& timings) {
    if (timings.empty()) {
        return {};
    }
    std::vector<std::u16string_view> lyrics;
    std::vector<std::int64_t> tagTimes;
    LineWalk walk(text, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        const WalkedLine line = walk.Next();
        std::u16string_view lyric = line.text;
        std::int64_t tagTime = kUntagged;
        if (const std::optional<TagTime> tag = ReadWellFormedTag(line.text)) {
            tagTime = HundredthsOf(*tag);
            lyric.remove_prefix(kTimeTagLength);
        }
        lyrics.push_back(lyric);
        tagTimes.push_back(tagTime);
    }
    std::vector<AlignedTiming> aligned;
    aligned.reserve(timings.size());
    for (const UnmatchedTiming& timing : timings) {
        aligned.push_back({timing.hundredths, OpeningOfSyllable(timing.syllable)});
    }
    std::vector<PlacementSuggestion> suggestions =
        Choose(timings, AlignTimings(lyrics, tagTimes, aligned));

    std::sort(suggestions.begin(), suggestions.end(),
              [&](const PlacementSuggestion& a, const PlacementSuggestion& b) {
                  return timings[a.timing].hundredths < timings[b.timing].hundredths;
              });
    for (std::size_t k = 1; k < suggestions.size(); ++k) {
        if (timings[suggestions[k].timing].hundredths -
                timings[suggestions[k - 1].timing].hundredths <
            kCrowded) {
            suggestions[k - 1].confidence = suggestions[k].confidence = Confidence::kMaybe;
        }
    }
    std::sort(suggestions.begin(), suggestions.end(),
              [](const PlacementSuggestion& a, const PlacementSuggestion& b) {
                  return a.timing < b.timing;
              });
    return suggestions;
}

}  // namespace cantrel
