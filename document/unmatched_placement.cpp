#include "document/unmatched_placement.h"

#include <algorithm>

#include "core/line_walk.h"
#include "core/time_tag.h"

namespace cantrel {

std::u16string TagOfTiming(const UnmatchedTiming& timing) {
    const std::int64_t h = timing.hundredths;
    const auto two = [](std::int64_t value) {
        return std::u16string{static_cast<char16_t>(u'0' + value / 10 % 10),
                              static_cast<char16_t>(u'0' + value % 10)};
    };
    return u"[" + two(h / 6000) + u":" + two(h / 100 % 60) + u"." + two(h % 100) + u"]";
}

bool PutTagInFront(std::u16string& text, std::int64_t line, std::u16string_view tag) {
    LineWalk walk(text, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        const WalkedLine walked = walk.Next();
        if (walked.number == line) {
            text.insert(walked.start, tag);
            return true;
        }
    }
    return false;
}

Placement PlaceUnmatched(SongState& state, PlacementLevel level) {
    Placement result;
    std::vector<PlacedTiming>& placed = result.placed;
    if (level != PlacementLevel::kNone) {
        const std::vector<UnmatchedTiming> timings = DistinctTimings(state.Unmatched);
        for (const PlacementSuggestion& suggestion : SuggestPlacements(state.LyricsText, timings)) {
            if (suggestion.confidence == Confidence::kSure || level == PlacementLevel::kMaybe) {
                const UnmatchedTiming& timing = timings[suggestion.timing];
                placed.push_back(
                    {TagOfTiming(timing), timing.syllable, suggestion.line, suggestion.confidence});
            }
        }
    }
    if (placed.empty()) {
        result.taggedLines = CountTaggedLines(state.LyricsText);
        return result;
    }
    std::sort(placed.begin(), placed.end(),
              [](const PlacedTiming& a, const PlacedTiming& b) { return a.line < b.line; });
    // One walk over the text, the tags put in as their lines go by (a song
    // may have thousands of them) and the tagged lines counted on the way.
    std::u16string text;
    text.reserve(state.LyricsText.size() + placed.size() * kTimeTagLength);
    LineWalk walk(state.LyricsText, LineEnds::kCrLf);
    std::size_t next = 0;
    std::size_t copied = 0;
    while (!walk.AtEnd()) {
        const WalkedLine line = walk.Next();
        if (next < placed.size() && line.number == placed[next].line) {
            text.append(state.LyricsText, copied, line.start - copied);
            text.append(placed[next].tag);
            copied = line.start;
            ++next;
            ++result.taggedLines;
        } else if (ReadWellFormedTag(line.text)) {
            ++result.taggedLines;
        }
    }
    text.append(state.LyricsText, copied);
    state.LyricsText = std::move(text);
    return result;
}

std::int64_t CountTaggedLines(std::u16string_view text) {
    std::int64_t count = 0;
    LineWalk walk(text, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        count += ReadWellFormedTag(walk.Next().text) ? 1 : 0;
    }
    return count;
}

}  // namespace cantrel
