/*
 * Puts the tags of unmatched timings into the lyrics and counts the lines that then start with a
 * tag. Suggestions are filtered by level and sorted by line; one walk then finds their offsets,
 * and a pass from the back inserts the tags. The walk and the insertion both index the sorted
 * list, so its order must not change between them.
 */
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
    // The value is in hundredths of a second, 6000 to the minute: 6240 gives 1 minute, 62 % 60 = 2
    // seconds and 40 hundredths, so "[01:02.40]". Two digits per field hold values from 0 to
    // 599999.
    return u"[" + two(h / 6000) + u":" + two(h / 100 % 60) + u"." + two(h % 100) + u"]";
}

bool PutTagInFront(std::u16string& text, std::int64_t line, std::u16string_view tag) {
    LineWalk walk(text, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        const WalkedLine walked = walk.Next();
        if (walked.number == line) {
            // The insertion changes the text being walked, so the walk must not go on after it.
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
                // The suggestion holds an index into this same list, so the list must stay as it
                // was when passed to the pass.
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
    // The walk below compares only the next entry with each line, so the entries must be in
    // ascending order of line.
    std::sort(placed.begin(), placed.end(),
              [](const PlacedTiming& a, const PlacedTiming& b) { return a.line < b.line; });
    // One walk finds where the placed lines start and counts the tagged
    // lines; a placed line is tagged now, whether or not it was before.
    std::vector<std::size_t> starts;
    starts.reserve(placed.size());
    LineWalk walk(state.LyricsText, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        const WalkedLine line = walk.Next();
        if (starts.size() < placed.size() && line.number == placed[starts.size()].line) {
            starts.push_back(line.start);
            ++result.taggedLines;
        } else if (ReadWellFormedTag(line.text)) {
            ++result.taggedLines;
        }
    }
    // The tags go in from the back, each part of the text moved once, in the
    // text's own buffer: a song of millions of characters is not copied.
    std::u16string& text = state.LyricsText;
    // With 20 characters, starts 0 and 12 and tags of 10, the text grows to 40. Characters 12 to
    // 19 move to 32 and their tag goes to 22; then 0 to 11 move to 10 and the first tag goes to 0.
    std::size_t end = text.size();
    text.resize(text.size() + starts.size() * kTimeTagLength);
    std::size_t to = text.size();
    for (std::size_t k = starts.size(); k > 0; --k) {
        const std::size_t from = starts[k - 1];
        to -= end - from;
        // Source and destination can overlap with the destination higher up, so the copy has to
        // run from the last character down.
        std::copy_backward(text.begin() + static_cast<std::ptrdiff_t>(from),
                           text.begin() + static_cast<std::ptrdiff_t>(end),
                           text.begin() + static_cast<std::ptrdiff_t>(to + (end - from)));
        to -= kTimeTagLength;
        std::copy(placed[k - 1].tag.begin(), placed[k - 1].tag.end(),
                  text.begin() + static_cast<std::ptrdiff_t>(to));
        end = from;
    }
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
