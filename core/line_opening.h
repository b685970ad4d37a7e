#pragma once

#include <cstdint>
#include <string_view>

namespace cantrel {

// How a lyric line opens, as a record's two characters are compared with it:
// case and accents aside, each pair of characters packed into 32 bits so that
// a comparison is one integer test. A song may have a million lines, and the
// placement compares each with several timings.
struct LineOpening {
    std::uint32_t chars = 0;    // its first two characters as they stand
    std::uint32_t letters = 0;  // its first two letters or digits; 0 with fewer than two
    char16_t first = 0;         // its first letter or digit, 0 when it has none
    char16_t second = 0;        // the one after, wherever it stands
    // What the matching pass reads of it: its key (SyllableKeyOf), the
    // second 0 for a key of one.
    std::uint32_t passKey = 0;
    // The first two letters of the words after the first (a pick-up is never
    // long, so a few are enough); a one-letter word's second is 0.
    static constexpr int kWords = 6;
    std::uint32_t words[kWords] = {};
    std::uint8_t wordCount = 0;
};

LineOpening OpeningOf(std::u16string_view lyric);

// A record's two characters as the same comparisons read them.
struct SyllableOpening {
    std::uint32_t chars = 0;
    std::uint32_t letters = 0;  // 0 unless both characters are letters or digits
    char16_t first = 0;
    char16_t second = 0;
    int letterCount = 0;
    std::uint32_t upper = 0;  // upper-cased, as the matching pass compares it
};

SyllableOpening OpeningOfSyllable(std::u16string_view syllable);

// How well a record's characters fit a line's opening, from nothing to the
// line's own start.
enum class Fit : std::uint8_t {
    kNone,
    // A single letter that starts a later word.
    kLoose,
    // The first two letters of a later word: a pick-up before the first
    // word, or the word sung first.
    kLaterWord,
    // One letter of the two wrong: a typo in the karaoke file.
    kWrongLetter,
    // The first letter alone: a clipped syllable.
    kFirstLetter,
    // The line's first two characters, or its first two letters.
    kExact,
};

Fit FitOf(const SyllableOpening& syllable, const LineOpening& line);

inline bool FitsExactly(const SyllableOpening& syllable, const LineOpening& line) {
    return (syllable.chars != 0 && syllable.chars == line.chars) ||
           (syllable.letters != 0 && syllable.letters == line.letters);
}

// Whether the matching pass itself would tie these characters to the line
// (its key, upper-cased): a record that fits so and still went unmatched
// came when the pass stood elsewhere.
inline bool PassReads(const SyllableOpening& syllable, const LineOpening& line) {
    return line.passKey != 0 && syllable.upper == line.passKey;
}

// Whether a clean record of line `from` (its first two letters) is one the
// matching pass could take for line `to`: the same opening, or a later word
// of `to` that opens so.
bool PassCouldTake(const LineOpening& from, const LineOpening& to);

}  // namespace cantrel
