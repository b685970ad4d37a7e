#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/unmatched_list.h"

namespace cantrel {

// A timing the matching pass could not tie to a line: its time, as its tag
// shows it, and the record's syllable.
struct UnmatchedTiming {
    std::int64_t hundredths = 0;  // the time its tag shows
    std::u16string syllable;      // the record's two characters, as decoded
};

// How sure a suggestion is: one candidate fits clearly, or the best of
// several, or one that fits only loosely.
enum class Confidence { kSure, kMaybe };

struct PlacementSuggestion {
    std::size_t timing = 0;  // index into the timings given
    std::int64_t line = 0;   // 1-based number of the line it most likely times
    Confidence confidence = Confidence::kMaybe;
};

// An unmatched list's item ("[01:02.40]Hi") as a timing; none when the item
// does not start with a well-formed tag.
std::optional<UnmatchedTiming> TimingOfItem(std::u16string_view item);

// The distinct timings of an unmatched list, in its order: a record the pass
// listed again after a rewind is one timing.
std::vector<UnmatchedTiming> DistinctTimings(const UnmatchedList& unmatched);

// The placement pass, run after the matching pass and never changing what it
// did: for each timing, the line of `text` (CR LF ended lines, as the
// matching pass leaves them) it most likely times, or nothing. The song's
// records, its tags and these timings, are aligned to its lines as a whole
// (see AlignTimings): each times one line or none, in the order of their
// times, and a timing's line is weighed by how its two characters fit the
// line's first letters (case and accents aside, one wrong letter tolerated,
// leading punctuation and quotes skipped), by how the times around it fit
// the song's line lengths, and by where the other records go. A tag the
// pass put on the wrong line counts for little there, so a timing may go in
// front of a tagged line, beside its tag. A suggestion is sure when nearly
// every alignment agrees on it, maybe when most do; a timing that most
// alignments take for a stray gets none. No two suggestions share a line,
// their lines rise with their times, and no two placed less than a second
// apart are sure. Suggestions come in the order of `timings`.
std::vector<PlacementSuggestion> SuggestPlacements(std::u16string_view text,
                                                   const std::vector<UnmatchedTiming>& timings);

}  // namespace cantrel
