#include "core/case_fold.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace cantrel {
namespace {

// What the matching pass asked ICU before the core carried its own table.
char16_t InPlane(UChar32 unit, UChar32 mapped) {
    return static_cast<char16_t>(mapped <= 0xFFFF ? mapped : unit);
}

// The table was generated from ICU and must answer exactly as ICU does, for
// every UTF-16 unit (the inline ASCII answers included).
TEST(CaseFoldTest, AnswersAsIcuForEveryUnit) {
    for (UChar32 unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        ASSERT_EQ(FoldCase(c), InPlane(unit, u_foldCase(unit, U_FOLD_CASE_DEFAULT)))
            << std::hex << "U+" << unit;
        ASSERT_EQ(UpperCase(c), InPlane(unit, u_toupper(unit))) << std::hex << "U+" << unit;
    }
}

TEST(CaseFoldTest, MapsLettersBeyondAscii) {
    struct Case {
        char16_t unit;
        char16_t folded;
        char16_t upper;
    };
    const Case cases[] = {
        {u'\u00DC', u'\u00FC', u'\u00DC'},  // Ü
        {u'\u00FC', u'\u00FC', u'\u00DC'},  // ü
        {u'\u00DF', u'\u00DF', u'\u00DF'},  // ß has no single-character capital
        {u'\u00FF', u'\u00FF', u'\u0178'},  // ÿ: its capital lies far from it
        {u'\u017F', u's', u'S'},            // long s
        {u'\u0416', u'\u0436', u'\u0416'},  // Cyrillic Zhe
        {u'\uFF21', u'\uFF41', u'\uFF21'},  // fullwidth A
        {char16_t{0xD801}, char16_t{0xD801}, char16_t{0xD801}},  // a surrogate half stays
        {u'\u4E00', u'\u4E00', u'\u4E00'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldCase(c.unit), c.folded) << std::hex << static_cast<int>(c.unit);
        EXPECT_EQ(UpperCase(c.unit), c.upper) << std::hex << static_cast<int>(c.unit);
    }
}

}  // namespace
}  // namespace cantrel
