#include "core/line_opening.h"

#include <array>

#include "core/case_fold.h"
#include "core/matching_pass.h"

namespace cantrel {

namespace {

// ASCII letters and digits folded, everything else 0: most lyrics are plain
// ASCII, and every line of a song is read.
constexpr auto kAsciiFolded = [] {
    std::array<char16_t, 128> folded{};
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        folded[c] = c;
    }
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        folded[c] = c;
        folded[c - 32] = c;
    }
    return folded;
}();

// A letter as the fit compares it: case and accents aside. Zero for what is
// no letter or digit (blanks, punctuation, quotes), which is skipped.
char16_t FoldedBeyondAscii(char16_t c) {
    if (!IsLetterOrDigit(c)) {
        return 0;
    }
    return FoldCase(BaseLetter(FoldCase(c)));
}

inline char16_t Folded(char16_t c) {
    return c < 0x80 ? kAsciiFolded[c] : FoldedBeyondAscii(c);
}

// A character as it stands, case and accents aside.
char16_t FoldedCharacter(char16_t c) {
    return IsLetterOrDigit(c) ? Folded(c) : c;
}

std::uint32_t Pack(char16_t a, char16_t b) {
    return std::uint32_t{a} << 16 | b;
}

// The first two characters of `text`, each through `fold`, packed; 0 for an
// empty text.
template <typename Fold>
std::uint32_t FirstTwo(std::u16string_view text, Fold fold) {
    if (text.empty()) {
        return 0;
    }
    return Pack(fold(text[0]), text.size() > 1 ? fold(text[1]) : char16_t{0});
}

}  // namespace

LineOpening OpeningOf(std::u16string_view lyric) {
    LineOpening opening;
    opening.chars = FirstTwo(lyric, FoldedCharacter);
    char16_t letters[2] = {0, 0};
    int found = 0;
    const std::size_t size = lyric.size();
    // Word by word: its first two letters, then on to the next. Every line
    // of a song is read, so each character is looked at once.
    for (std::size_t k = 0, words = 0; k < size;) {
        char16_t first = Folded(lyric[k++]);
        if (first == 0) {
            continue;
        }
        char16_t second = k < size ? Folded(lyric[k]) : char16_t{0};
        if (second != 0) {
            ++k;
        }
        if (found < 2) {
            letters[found++] = first;
            if (found < 2 && second != 0) {
                letters[found++] = second;
            }
        }
        if (++words >= 2) {
            opening.words[opening.wordCount++] = Pack(first, second);
            if (opening.wordCount == LineOpening::kWords) {
                break;
            }
        }
        while (second != 0 && k < size && Folded(lyric[k]) != 0) {
            ++k;
        }
    }
    opening.first = letters[0];
    opening.second = letters[1];
    opening.letters = found == 2 ? Pack(letters[0], letters[1]) : 0;
    char16_t key[2] = {0, 0};
    const std::size_t keyLength = SyllableKeyOf(lyric, key);
    opening.passKey = keyLength == 0 ? 0 : Pack(key[0], keyLength == 2 ? key[1] : char16_t{0});
    return opening;
}

SyllableOpening OpeningOfSyllable(std::u16string_view syllable) {
    SyllableOpening opening;
    opening.chars = FirstTwo(syllable, FoldedCharacter);
    opening.upper = FirstTwo(syllable, UpperCase);
    char16_t letters[2] = {0, 0};
    for (char16_t c : syllable) {
        if (const char16_t folded = Folded(c); folded != 0 && opening.letterCount < 2) {
            letters[opening.letterCount++] = folded;
        }
    }
    opening.first = letters[0];
    opening.second = letters[1];
    opening.letters = opening.letterCount == 2 ? Pack(letters[0], letters[1]) : 0;
    return opening;
}

Fit FitOf(const SyllableOpening& syllable, const LineOpening& line) {
    if (FitsExactly(syllable, line)) {
        return Fit::kExact;
    }
    if (syllable.letterCount == 0) {
        return Fit::kNone;
    }
    if (syllable.letterCount == 1) {
        if (syllable.first == line.first) {
            return Fit::kFirstLetter;
        }
    } else if ((syllable.first == line.first) != (syllable.second == line.second)) {
        return Fit::kWrongLetter;
    }
    bool startsAWord = false;
    for (int w = 0; w < line.wordCount; ++w) {
        if (syllable.letterCount == 2 && syllable.letters == line.words[w]) {
            return Fit::kLaterWord;
        }
        startsAWord = startsAWord || syllable.first == line.words[w] >> 16;
    }
    return startsAWord && syllable.letterCount == 1 ? Fit::kLoose : Fit::kNone;
}

bool PassCouldTake(const LineOpening& from, const LineOpening& to) {
    if (from.letters == 0) {
        return false;
    }
    if (from.letters == to.letters) {
        return true;
    }
    for (int w = 0; w < to.wordCount; ++w) {
        if (from.letters == to.words[w]) {
            return true;
        }
    }
    return false;
}

}  // namespace cantrel
