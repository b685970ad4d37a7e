#pragma once

namespace cantrel {

// Single-character case mappings over all of Unicode, not only ASCII, so that
// a syllable "ÜB" finds the word "über". Surrogate halves map to themselves.
char16_t FoldCase(char16_t c);
char16_t UpperCase(char16_t c);

}  // namespace cantrel
