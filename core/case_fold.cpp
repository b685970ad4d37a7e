#include "core/case_fold.h"

#include <unicode/uchar.h>

namespace cantrel {

namespace {

char16_t KeepInPlane(char16_t original, UChar32 mapped) {
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : original;
}

}  // namespace

// ASCII, by far the most common case in lyrics, is answered without ICU.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
    return KeepInPlane(c, u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

char16_t UpperCase(char16_t c) {
    if (c < 0x80) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    return KeepInPlane(c, u_toupper(c));
}

}  // namespace cantrel
