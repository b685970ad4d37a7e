#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kas_records.h"
#include "core/unmatched_list.h"

namespace cantrel {

// Turns a record's two syllable bytes into text (the code page's business).
using SyllableDecoder = std::function<std::u16string(std::string_view bytes)>;

struct MatchOutcome {
    std::u16string text;         // the re-tagged lyrics
    std::int64_t missCount = 0;  // lines passed over untagged
    UnmatchedList unmatched;     // records that found no line
};

// The matching pass: walks the records and the lines (CR LF ended) side by side,
// writes each record's tag in front of the line it times, counts the lines it
// passes over and lists the records that fit no line, then drops from that list
// every record whose tag ended up in the text.
//
// It reads the text once from front to back and writes the result as it goes,
// so its cost grows linearly with the text and the records.
// Whether `s` starts a word after the first of `line`, as the pass reads a
// line whose key is not `s`: after a blank, or a blank and an apostrophe or
// a backquote, case aside.
bool SyllableStartsALaterWord(std::u16string_view line, std::u16string_view s);

// The key the pass compares a syllable with: the line's first two letters or
// digits (a to z and 0 to 9, case folded), upper-cased, into `key`; its
// length, 0 to 2.
std::size_t SyllableKeyOf(std::u16string_view line, char16_t (&key)[2]);

MatchOutcome RunMatchingPass(std::u16string text, KasRecordSource& records,
                             const SyllableDecoder& decodeSyllable);

}  // namespace cantrel
