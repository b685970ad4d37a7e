#include "core/case_fold.h"

#include <unicode/uchar.h>

namespace cantrel {

namespace {

char16_t KeepInPlane(char16_t original, UChar32 mapped) {
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : original;
}

}  // namespace

char16_t FoldCaseBeyondAscii(char16_t c) {
    return KeepInPlane(c, u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

char16_t UpperCaseBeyondAscii(char16_t c) {
    return KeepInPlane(c, u_toupper(c));
}

}  // namespace cantrel
