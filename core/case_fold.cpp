/*
 * Looks up UTF-16 units in two steps: the high bits pick a block, the low bits a place in it. The
 * three mappings share one table of differences and differ only in which block they pick.
 */
#include "core/case_fold.h"

#include <cstdint>

#include "core/case_fold_table.h"

namespace cantrel {

namespace {

char16_t Mapped(const std::uint8_t (&blocks)[0x10000 >> case_table::kBlockShift], char16_t c) {
    const unsigned block = blocks[c >> case_table::kBlockShift];
    // The table's differences wrap around at 2^16, as the conversion does.
    return static_cast<char16_t>(
        c + case_table::kDeltas[case_table::kBlockSize * block + c % case_table::kBlockSize]);
}

}  // namespace

char16_t FoldCaseBeyondAscii(char16_t c) {
    return Mapped(case_table::kFoldBlocks, c);
}

char16_t UpperCaseBeyondAscii(char16_t c) {
    return Mapped(case_table::kUpperBlocks, c);
}

char16_t BaseLetter(char16_t c) {
    return Mapped(case_table::kBaseBlocks, c);
}

bool IsLetterOrDigit(char16_t c) {
    // One entry covers a block, and bit n of it answers for the unit at place n.
    return ((case_table::kLetterBits[c >> case_table::kBlockShift] >>
             (c % case_table::kBlockSize)) &
            1u) != 0;
}

}  // namespace cantrel
