/*
 * Runs ICU's macros beside FromUtf8, IsValidUtf8 and ToUtf8 and requires the same answers. One
 * test feeds generated byte sequences to both decoders and takes the expected validity from ICU's
 * output; the other encodes a hand-picked UTF-16 string and then decodes the result again.
 */
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unicode_text.h"

namespace cantrel {
namespace {

// The conversions are written without ICU so the Windows build has them;
// ICU's own macros are the reference they must match, replacement for
// replacement, on every boundary byte of every kind of sequence.
std::u16string IcuFromUtf8(const std::string& text) {
    std::u16string result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int64_t length = static_cast<int64_t>(text.size());
    for (int64_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the character or the ill-formed part and sets c negative for the
        // latter, so each such part yields one U+FFFD.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            c = 0xFFFD;
        }
        char16_t buffer[2];
        int32_t n = 0;
        U16_APPEND_UNSAFE(buffer, n, c);
        result.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

TEST(UnicodeTextTest, Utf8DecodingMatchesIcuOnEverySequenceOfBoundaryBytes) {
    const std::vector<unsigned char> boundaries = {
        0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
        0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::size_t checked = 0;
    std::string text;
    // Every sequence of up to four of these bytes.
    for (std::size_t length = 1; length <= 4; ++length) {
        std::vector<std::size_t> digits(length, 0);
        for (;;) {
            text.clear();
            for (std::size_t digit : digits) {
                text += static_cast<char>(boundaries[digit]);
            }
            const std::u16string expected = IcuFromUtf8(text);
            ASSERT_EQ(FromUtf8(text), expected) << testing::PrintToString(text);
            // U+FFFD can only mean a decoding error here: its own encoding, EF BF BD, cannot come
            // up, as BD is not among the boundaries.
            ASSERT_EQ(IsValidUtf8(text), expected.find(u'\xFFFD') == std::u16string::npos)
                << testing::PrintToString(text);
            ++checked;
            // Counts like an odometer with digits[0] fastest: a digit that reaches 25 returns to 0
            // and carries into the next. When the carry leaves the last digit, k equals length and
            // this length is done.
            std::size_t k = 0;
            while (k < length && ++digits[k] == boundaries.size()) {
                digits[k++] = 0;
            }
            if (k == length) {
                break;
            }
        }
    }
    EXPECT_EQ(checked, 25u + 625u + 15625u + 390625u);
}

TEST(UnicodeTextTest, Utf16EncodingMatchesIcuForPairsAndLoneHalves) {
    const std::u16string text = u"a\u00E9\u20AC\U0001F600\xD800x\xDC00\xDBFF\xDFFF\xD83D";
    std::string expected;
    for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
        UChar32 c;
        U16_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
        // Lone halves are replaced first, as U8_APPEND_UNSAFE would encode them as three bytes
        // without checking.
        if (U_IS_SURROGATE(c)) {
            c = 0xFFFD;
        }
        char buffer[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        expected.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(ToUtf8(text), expected);
    // The round trip does not give back the original: the three lone halves return as U+FFFD,
    // while both pairs survive.
    EXPECT_EQ(FromUtf8(expected), u"a\u00E9\u20AC\U0001F600\xFFFDx\xFFFD\U0010FFFF\xFFFD");
}

}  // namespace
}  // namespace cantrel
