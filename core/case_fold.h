#pragma once

namespace cantrel {

// Single-character case mappings over all of Unicode, not only ASCII, so that
// a syllable "ÜB" finds the word "über". They are ICU's simple case folding
// and upper-casing, taken from a table generated from ICU
// (tools/make_case_fold_table.cpp); a unit whose image lies beyond the Basic
// Multilingual Plane maps to itself, and so do surrogate halves.
char16_t FoldCaseBeyondAscii(char16_t c);
char16_t UpperCaseBeyondAscii(char16_t c);

// The letter without its accents: the first character of its canonical
// decomposition ("é" gives "e", "Ñ" gives "N"); a unit that has none, or
// whose decomposition is more than a letter and marks, maps to itself.
char16_t BaseLetter(char16_t c);

// Letters and digits of every script, as ICU classes them.
bool IsLetterOrDigit(char16_t c);

// ASCII, by far the most common case in lyrics, is answered here, inline,
// since the matching pass asks for every character it compares.
inline char16_t FoldCase(char16_t c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
    return FoldCaseBeyondAscii(c);
}

inline char16_t UpperCase(char16_t c) {
    if (c < 0x80) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    return UpperCaseBeyondAscii(c);
}

}  // namespace cantrel
