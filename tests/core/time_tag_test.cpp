#include "core/time_tag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    EXPECT_EQ(tag.size(), kTimeTagLength);
}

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
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[01:23.45]words"), 83.45);
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[ab:cd.ef]"), 0.0);
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[ 1: 2. 3]"), 62.03);
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"[10:0"), 600.0);  // a line too short for the rest
    EXPECT_DOUBLE_EQ(ReadTimeTag(u"["), 0.0);
}

TEST(ReadTimeTagTest, GivesBackWhatFormatWrote) {
    for (int hundredths = 0; hundredths < 600000; hundredths += 997) {
        double seconds = hundredths / 100.0;
        EXPECT_NEAR(ReadTimeTag(FormatTimeTag(seconds)), seconds, 1e-9);
    }
}

struct LineCase {
    std::u16string line;
    bool matching;
    bool snc;
    bool cleanUp;
};

TEST(TaggedLineTest, EachUserHasItsOwnRule) {
    const LineCase cases[] = {
        {u"[00:01.00]words", true, true, true},
        {u"[00:01.00]", false, true, true},  // a tag alone
        {u"[00:01.00", false, false, true},
        {u"[x", false, false, true},
        {u"[abcdefgh]x", true, true, true},
        {u"", false, false, false},
        {u"words [00:01.00]", false, false, false},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(IsTaggedForMatching(c.line), c.matching);
        EXPECT_EQ(IsTaggedForSnc(c.line), c.snc);
        EXPECT_EQ(IsTaggedForCleanUp(c.line), c.cleanUp);
    }
}

}  // namespace
}  // namespace cantrel
