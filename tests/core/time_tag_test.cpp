/*
 * Pins down how seconds become a ten-character tag such as [01:23.45] and how text is read back.
 * The lenient reader turns even broken text into a number, the strict one gives a TagTime only for
 * an exact tag, and the player reader accepts some other field widths and also reports how long
 * the tag was. The tests build on one another: formatted tags are fed to the lenient reader, which
 * in turn is the yardstick for the strict one.
 */
#include "core/time_tag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace cantrel {
namespace {

struct TagCase {
    double seconds;
    std::u16string tag;
};

class FormatTimeTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(FormatTimeTagTest, GivesTheTenCharacterTag) {
    std::u16string tag = FormatTimeTag(GetParam().seconds);
    EXPECT_EQ(tag, GetParam().tag) << "seconds " << GetParam().seconds;
    // Code that cuts the tag off an item by kTimeTagLength relies on this size, so it must hold
    // for clamped times as well.
    EXPECT_EQ(tag.size(), kTimeTagLength);
}

// The double nearest to 2.675 lies just below it, so plain two-decimal printing would give 02.67,
// while 02.68 is wanted here. NaN must end at zero although infinity ends at the top tag; ordered
// comparisons with NaN are false, so a clamp has to settle that case deliberately.
INSTANTIATE_TEST_SUITE_P(
    Times, FormatTimeTagTest,
    ::testing::Values(TagCase{0, u"[00:00.00]"}, TagCase{12.2, u"[00:12.20]"},
                      TagCase{59.8, u"[00:59.80]"}, TagCase{60, u"[01:00.00]"},
                      TagCase{819, u"[13:39.00]"}, TagCase{14.8, u"[00:14.80]"},
                      TagCase{2.675, u"[00:02.68]"},
                      // Seconds that round up to sixty carry into the minutes.
                      TagCase{59.996, u"[01:00.00]"}, TagCase{119.999, u"[02:00.00]"},
                      // Out of range: never shorter or longer than ten characters.
                      TagCase{-0.2, u"[00:00.00]"}, TagCase{-832, u"[00:00.00]"},
                      TagCase{5999.99, u"[99:59.99]"}, TagCase{5999.996, u"[99:59.99]"},
                      TagCase{6000, u"[99:59.99]"}, TagCase{1e300, u"[99:59.99]"},
                      TagCase{std::numeric_limits<double>::infinity(), u"[99:59.99]"},
                      TagCase{std::numeric_limits<double>::quiet_NaN(), u"[00:00.00]"}));

TEST(ReadTimeTagTest, ReadsEachFieldLeniently) {
    // One minute and 23.45 seconds make 83.45. A field without a number counts as zero and a blank
    // before a digit is passed over, so [ 1: 2. 3] is 60 + 2 + 0.03.
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[01:23.45]words"), 83.45);
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[ab:cd.ef]"), 0.0);
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[ 1: 2. 3]"), 62.03);
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[10:0"), 600.0);  // a line too short for the rest
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"["), 0.0);
}

TEST(ReadTimeTagTest, GivesBackWhatFormatWrote) {
    // 997 shares no factor with 6000, so the 602 samples vary the hundredths, seconds and minutes
    // together. The check needs a tolerance because a sum of separate fields may differ in its
    // last bits from hundredths / 100.0.
    for (int hundredths = 0; hundredths < 600000; hundredths += 997) {
        double seconds = hundredths / 100.0;
        EXPECT_NEAR(ReadTimeTag(FormatTimeTag(seconds)), seconds, 1e-9);
    }
}

TEST(ReadWellFormedTagTest, AcceptsOnlyDigitsAndMarksInTheirPlaces) {
    struct Case {
        std::u16string line;
        std::optional<TagTime> time;
    };
    const Case cases[] = {
        {u"[01:23.45]words", TagTime{1, 23, 45}},
        {u"[99:59.99]", TagTime{99, 59, 99}},
        {u"[00:75.00]", TagTime{0, 75, 0}},  // seconds are taken as written
        {u"[00:00.00][00:01.00]", TagTime{0, 0, 0}},
        {u"[ab:cd.ef]", std::nullopt},
        {u"[ 1:23.45]", std::nullopt},
        {u"[-1:23.45]", std::nullopt},
        {u"[1:23.456]", std::nullopt},
        {u"[0:04.000]", std::nullopt},   // ten characters, but one minute digit
        {u"[001:23.45]", std::nullopt},  // three minute digits
        {u"[01:23.456]", std::nullopt},  // a player's tag, with thousandths
        {u"[100:00.00]", std::nullopt},  // as LRC files may hold
        {u"[01:23.4]", std::nullopt},
        {u"[01:23.45", std::nullopt},
        {u"[01;23.45]", std::nullopt},
        {u"[01:23,45]", std::nullopt},
        {u"[01:23.45)", std::nullopt},
        {u"(01:23.45]", std::nullopt},
        {u"[\uFF10\uFF11:23.45]", std::nullopt},  // fullwidth digits are no digits here
        {u" [01:23.45]", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadWellFormedTag(c.line), c.time) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(ReadWellFormedTagTest, ReadsTheTimeAsTheLenientReaderDoes) {
    // Moving tags by an offset once read them leniently: the strict reading
    // must give the very same double for every well-formed tag.
    std::u16string tag = u"[00:00.00]";
    // The digits of field fill the tag from the left: 12345 splits into 0, 1, 2, 3, 4, 5 and gives
    // [01:23.45]. Seconds from 60 to 99 occur too, so both readers must take them as written.
    for (int field = 0; field < 1000000; ++field) {
        const int digits[] = {field / 100000,   field / 10000 % 10, field / 1000 % 10,
                              field / 100 % 10, field / 10 % 10,    field % 10};
        // Indexes 0, 3, 6 and 9 are left out because they hold the brackets, the colon and the
        // point.
        const std::size_t places[] = {1, 2, 4, 5, 7, 8};
        for (std::size_t k = 0; k < 6; ++k) {
            tag[places[k]] = static_cast<char16_t>(u'0' + digits[k]);
        }
        const std::optional<TagTime> time = ReadWellFormedTag(tag);
        ASSERT_TRUE(time.has_value());
        // Fatal on purpose: a systematic difference would otherwise report up to a million
        // failures.
        ASSERT_EQ(time->Seconds(), ReadTimeTag(tag)) << std::string(tag.begin(), tag.end());
    }
}

struct LineCase {
    std::u16string line;
    bool matching;
    bool cleanUp;
};

TEST(TaggedLineTest, EachUserHasItsOwnRule) {
    // In these cases clean-up accepts a line for its opening bracket, while matching also wants
    // something after the ten characters of a tag. Neither looks for digits, as [abcdefgh]x shows.
    const LineCase cases[] = {
        {u"[00:01.00]words", true, true},    {u"[00:01.00]", false, true},  // a tag alone
        {u"[00:01.00", false, true},         {u"[x", false, true},
        {u"[abcdefgh]x", true, true},        {u"", false, false},
        {u"words [00:01.00]", false, false},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(IsTaggedForMatching(c.line), c.matching);
        EXPECT_EQ(IsTaggedForCleanUp(c.line), c.cleanUp);
    }
}

TEST(PlayerTagTest, ReadsWhatPlayersTakeForATimeAndNothingElse) {
    struct Case {
        std::u16string text;
        bool tag;
        // Rejected texts leave this and the fields below at their defaults, which are then not
        // compared.
        std::uint64_t minutes = 0;
        int seconds = 0;
        int hundredths = 0;
        std::size_t length = 0;
    };
    // The length covers both brackets and counts characters whose value is lost: the dropped third
    // decimal makes 11, and the twenty nines, too large for 64 bits and so held at
    // kMostPlayerTagMinutes, still make 1 + 20 + 7 = 28.
    const Case cases[] = {
        {u"[01:23.45]words", true, 1, 23, 45, 10},
        {u"[1:02.03]", true, 1, 2, 3, 9},
        {u"[123:04.50]", true, 123, 4, 50, 11},
        {u"[00:04.009]x", true, 0, 4, 0, 11},  // the third decimal is dropped
        {u"[00:04.999]", true, 0, 4, 99, 11},  // not rounded up
        {u"[00:75.00]", true, 0, 75, 0, 10},   // seconds as written
        {u"[99999999999999999999:00.00]", true, kMostPlayerTagMinutes, 0, 0, 28},
        {u"[ti:Title]", false},
        {u"[-1:00.00]", false},
        {u"[ab:cd.ef]", false},
        {u"[:00.00]", false},
        {u"[00:0.00]", false},
        {u"[00:00.0]", false},
        {u"[00:00.0000]", false},
        {u"[00:00,00]", false},
        {u"[00:00.00", false},
        {u"[00:00.000", false},
        {u" [00:00.00]", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        const std::optional<PlayerTag> tag = ReadPlayerTag(c.text);
        ASSERT_EQ(tag.has_value(), c.tag) << std::string(c.text.begin(), c.text.end());
        if (tag) {
            EXPECT_EQ(tag->minutes, c.minutes);
            EXPECT_EQ(tag->seconds, c.seconds);
            EXPECT_EQ(tag->hundredths, c.hundredths);
            EXPECT_EQ(tag->length, c.length);
        }
    }
}

}  // namespace
}  // namespace cantrel
