#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/matching_pass.h"

namespace cantrel::testing {

// The matching pass written the plain way, step by step on one string: tags
// are inserted into and removed from the whole text in place, and each
// unmatched item is looked for by searching the whole text. It is slow on long
// songs but easy to check against the rules, which makes it the reference the
// streaming pass is compared with, and the baseline it is measured against.
struct PlainOutcome {
    std::u16string text;
    std::int64_t missCount = 0;
    std::vector<std::u16string> unmatched;  // tag + syllable, as the user sees them
};

PlainOutcome NaiveMatchingPass(std::u16string text, KasRecordSource& records,
                               const SyllableDecoder& decodeSyllable);

}  // namespace cantrel::testing
