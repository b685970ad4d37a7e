#include "core/case_fold.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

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

// The same for the letter classes and base letters, which the placement of
// unmatched timings uses. A base letter is the first character of ICU's
// canonical decomposition when the rest is marks.
TEST(CaseFoldTest, LettersAndBaseLettersAnswerAsIcuForEveryUnit) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (UChar32 unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        ASSERT_EQ(IsLetterOrDigit(c), static_cast<bool>(u_isalnum(unit)))
            << std::hex << "U+" << unit;
        icu::UnicodeString decomposition;
        UChar32 base = unit;
        if (nfd->getDecomposition(unit, decomposition)) {
            base = decomposition.char32At(0);
            for (int32_t k = U16_LENGTH(base); k < decomposition.length(); ++k) {
                if (!(U_GET_GC_MASK(decomposition.char32At(k)) & U_GC_M_MASK)) {
                    base = unit;
                }
            }
        }
        ASSERT_EQ(BaseLetter(c), InPlane(unit, base)) << std::hex << "U+" << unit;
    }
    EXPECT_EQ(BaseLetter(u'\u00E9'), u'e');
    EXPECT_EQ(BaseLetter(u'\u00D1'), u'N');
    EXPECT_EQ(BaseLetter(u'\u00F8'), u'\u00F8');  // ø has no decomposition
    EXPECT_FALSE(IsLetterOrDigit(u'\u201C'));     // a curly quote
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
