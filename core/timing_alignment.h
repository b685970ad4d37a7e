#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "core/line_opening.h"

namespace cantrel {

// How often each thing happens to a song's records, as the alignment weighs
// it. The figures are likelihoods, not measured shares: what counts is how
// they compare. They were set on generated songs whose every record's true
// line is known (bench/measure_placement, bench/placement_crosscheck.py).
struct AlignmentRates {
    // A line with no record of its own, and a record of no line (a stray).
    double missing = 0.04;
    double stray = 0.03;
    // A record's characters, given the line it times, against the line's
    // own opening ("exact"). An exact fit the matching pass would have read
    // itself is less likely to be what it left over.
    double exactThePassReads = 0.3;
    double laterWord = 0.02;
    double wrongLetter = 0.005;
    double firstLetter = 0.15;
    double loose = 0.005;
    double nextLinesLetters = 0.01;     // the opening of the line before or after
    double nearbyLinesLetters = 0.003;  // of a line two or three away
    double noFit = 1e-5;
    // A stray's characters: random ones, or a line's nearby.
    double strayRandom = 0.001;
    double strayCopy = 0.05;
    // A tag the matching pass wrote, given the line its record truly times:
    // that line itself; another line whose opening the pass could take the
    // record for; the line before or after; any other; or the tag is a
    // stray's.
    double tagOnAnotherFitting = 0.05;
    double tagOnANeighbour = 0.03;  // a record with the next line's letters, or swapped
    double tagOnAnother = 0.002;
    double tagOfAStray = 0.002;
    // The spread of a line's length around the song's usual one (natural
    // log), and the share of long pauses between lines.
    double lengthSpread = 0.45;
    double pause = 0.08;
    // Where the song has tags enough to tell how long its lines last, the
    // share of a line's length left to the spread above.
    double unseenLength = 0.1;
    // How far, in lines, a record's line may lie from where the matching
    // pass's tags around it put it: a chorus and a verse.
    int reach = 30;
    // Lines a record may jump at once (the others having none).
    int longestSkip = 4;
    // A state whose weight falls this far below the best of its record's is
    // dropped.
    double prune = 1e-6;
    // And no record keeps more states than this.
    int mostStates = 12;
};

// One tag of the song or one unmatched timing.
struct AlignedTiming {
    std::int64_t hundredths = 0;
    SyllableOpening syllable;
};

inline constexpr std::int64_t kUntagged = std::numeric_limits<std::int64_t>::min();

struct LineChoice {
    std::int64_t line = -1;  // 0-based; -1 for none
    double likelihood = 0;   // the share of the alignments that give it this line
    // Whether its characters fit the line, nearly or exactly, or a line up
    // to three away: where they do not, only the times put it there.
    bool byLetters = false;
};

// The song's records, the tagged lines' and the unmatched timings, aligned
// to its lines as a whole: each record times one line or is a stray, the
// lines they time rise with their times, and each record's characters, each
// tag's line and each gap between records weigh for or against it. The
// result, for each of `timings`, is its most likely line and how likely
// that is, counting every alignment by its weight (forward and backward
// over the records, keeping the likely states only). `lyrics[k]` is line k's
// text after its tag, `tagTimes[k]` its tag's time, kUntagged for an untagged
// line; a line's opening is read only if a record may time it.
std::vector<LineChoice> AlignTimings(const std::vector<std::u16string_view>& lyrics,
                                     const std::vector<std::int64_t>& tagTimes,
                                     const std::vector<AlignedTiming>& timings,
                                     const AlignmentRates& rates = {});

}  // namespace cantrel
