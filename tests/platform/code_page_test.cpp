/*
 * Round trips between bytes and UTF-16 must lose nothing, and a character the code page cannot
 * hold must stop the encoding and be reported by position and value. Most tests open a codec by
 * name through one helper, then run Decode and Encode against each other or against fixed bytes.
 * The last two tests cover how the code page name is chosen and the UTF-8 helpers that need no
 * codec object.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/unicode_text.h"

namespace cantrel {
namespace {

std::unique_ptr<TextCodec> Open(const std::string& name) {
    Result<std::unique_ptr<TextCodec>> opened = OpenCodePage(name);
    EXPECT_TRUE(opened) << opened.Message();
    return opened.Take();
}

TEST(CodePageTest, EveryByteComesBackUnchangedUnderTheDefault) {
    // The name is given as the option, which wins over CANTREL_CODEPAGE, so the environment of the
    // test run cannot change the page.
    std::unique_ptr<TextCodec> codec = Open(ChooseCodePageName(std::string("windows-1252")));
    std::string all;
    // The counter is an int because an eight-bit one would wrap before reaching 256 and never end
    // the loop.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    std::u16string text = codec->Decode(all);
    // One UTF-16 unit for each byte; the fixed indexes below rely on this size, so a mismatch ends
    // the test here.
    ASSERT_EQ(text.size(), 256u);
    std::string back;
    UnencodableCharacter problem;
    ASSERT_TRUE(codec->Encode(text, back, problem)) << "byte " << problem.index;
    EXPECT_EQ(back, all);
    // The familiar mappings, including the five bytes windows-1252 leaves open.
    EXPECT_EQ(text[0x80], u'\u20AC');
    EXPECT_EQ(text[0x81], u'\u0081');
    EXPECT_EQ(text[0xE9], u'\u00E9');
}

TEST(CodePageTest, RefusesCharactersItCannotHoldInsteadOfGuessing) {
    std::unique_ptr<TextCodec> codec = Open("windows-1252");
    std::string out;
    UnencodableCharacter problem;
    EXPECT_FALSE(codec->Encode(u"abc\u0151d", out, problem));  // o with double acute
    EXPECT_EQ(problem.index, 3u);
    EXPECT_EQ(problem.character, U'\u0151');
    // Not even a best fit: a full-width A is not an A.
    EXPECT_FALSE(codec->Encode(u"\uFF21", out, problem));
}

TEST(CodePageTest, LongPlainRunsAndOddCharactersMixAnywhere) {
    // Plain ASCII is copied across eight at a time: the odd character must
    // be found and placed right wherever it falls in or after such runs.
    std::unique_ptr<TextCodec> codec = Open("windows-1252");
    // Twenty-four characters are three runs of eight, so the odd one lands on each place of the
    // first, middle and last run.
    for (std::size_t at = 0; at < 24; ++at) {
        std::string bytes(24, 'a');
        bytes[at] = '\xE9';
        std::u16string expected(24, u'a');
        expected[at] = u'\u00E9';
        EXPECT_EQ(codec->Decode(bytes), expected) << at;
        // Encode appends: what the string already held must still stand in front of the new bytes.
        std::string back = "kept:";
        UnencodableCharacter problem;
        ASSERT_TRUE(codec->Encode(expected, back, problem)) << at;
        EXPECT_EQ(back, "kept:" + bytes);

        std::u16string refused(24, u'b');
        refused[at] = u'\u0151';
        back.clear();
        EXPECT_FALSE(codec->Encode(refused, back, problem));
        EXPECT_EQ(problem.index, at);
        // The characters before the refused one are already written when Encode gives up: with the
        // odd one at 5, the output is "bbbbb".
        EXPECT_EQ(back, std::string(at, 'b'));
    }
    // A page that moves even the letters (EBCDIC) is never copied across.
    std::unique_ptr<TextCodec> ebcdic = Open("ibm-037");
    EXPECT_EQ(ebcdic->Decode("\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9"), u"ABCDEFGHI");
    std::string bytes;
    UnencodableCharacter problem;
    ASSERT_TRUE(ebcdic->Encode(u"ABCDEFGHI", bytes, problem));
    EXPECT_EQ(bytes, "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9");
}

TEST(CodePageTest, MultiByteCodePagesWorkBothWays) {
    std::unique_ptr<TextCodec> codec = Open("shift_jis");
    std::u16string text = u"\u3042\u308A\u304C\u3068\u3046 ok";
    std::string bytes;
    UnencodableCharacter problem;
    ASSERT_TRUE(codec->Encode(text, bytes, problem));
    // Five kana at two bytes each and three ASCII characters at one: 5 * 2 + 3 = 13.
    EXPECT_EQ(bytes.size(), 13u);
    EXPECT_EQ(codec->Decode(bytes), text);

    bytes.clear();
    EXPECT_FALSE(codec->Encode(u"ok \U0001F600!", bytes, problem));
    // The index counts UTF-16 units and points at the first half of the surrogate pair, while the
    // character reported is the whole code point.
    EXPECT_EQ(problem.index, 3u);
    EXPECT_EQ(problem.character, U'\U0001F600');
}

TEST(CodePageTest, OtherSingleByteCodePagesByName) {
    std::unique_ptr<TextCodec> cyrillic = Open("cp1251");
    EXPECT_EQ(cyrillic->Decode("\xC0\xE1"), u"\u0410\u0431");
    const Result<std::unique_ptr<TextCodec>> none = OpenCodePage("no-such-code-page");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Message(), "Unknown code page \"no-such-code-page\".");
}

TEST(CodePageTest, Utf8RefusesOnlyUnpairedSurrogates) {
    std::string out;
    UnencodableCharacter problem;
    EXPECT_TRUE(Utf8Codec().Encode(u"\u00E9\U0001F600", out, problem));
    EXPECT_EQ(out, "\xC3\xA9\xF0\x9F\x98\x80");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \x escape.
    EXPECT_FALSE(
        Utf8Codec().Encode(u"a\xD800"
                           u"b",
                           out, problem));
    EXPECT_EQ(problem.index, 1u);
}

TEST(CodePageTest, ChoiceComesFromOptionThenEnvironmentThenDefault) {
    // A value inherited from the shell would hide the default, so the variable is cleared first,
    // and again at the end for tests that run later in this process.
    unsetenv("CANTREL_CODEPAGE");
    EXPECT_EQ(ChooseCodePageName(std::nullopt), "windows-1252");
    setenv("CANTREL_CODEPAGE", "cp1250", 1);
    EXPECT_EQ(ChooseCodePageName(std::nullopt), "cp1250");
    EXPECT_EQ(ChooseCodePageName(std::string("koi8-r")), "koi8-r");
    unsetenv("CANTREL_CODEPAGE");
}

TEST(UnicodeTextTest, Utf8DetectionAndConversion) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("\xE9t\xE9"));     // windows-1252 bytes
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_FALSE(IsValidUtf8("\xC3"));          // cut short
    // The invalid byte becomes one U+FFFD and the "b" after it survives.
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(ToUtf8(u"\u00FCber"),
              "\xC3\xBC"
              "ber");
}

}  // namespace
}  // namespace cantrel
