/*
 * Feeds typed text to the number reader and checks that it yields a value whatever it is given:
 * the number the text starts with, or zero when it starts with none.
 */
#include "core/lenient_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace cantrel {
namespace {

struct NumberCase {
    std::u16string text;
    double expected;
};

class LenientNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LenientNumberTest, ReadsWhatATypistMeant) {
    EXPECT_DOUBLE_EQ(ReadLenientNumber(GetParam().text), GetParam().expected);
}

// Spaces are skipped even between digits, but a tab, a comma, a letter or a second point ends the
// number: 0, tab, 1 reads as 0 rather than 1, and "1e3" reads as 1 because exponents are not
// taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientNumberTest,
    ::testing::Values(NumberCase{u"5.0", 5}, NumberCase{u"5,5", 5}, NumberCase{u" 1 2 . 5 ", 12.5},
                      NumberCase{u"abc", 0}, NumberCase{u"", 0}, NumberCase{u"-3", -3},
                      NumberCase{u"+4", 4}, NumberCase{u".5", 0.5}, NumberCase{u"-.5", -0.5},
                      NumberCase{u"1.2.3", 1.2}, NumberCase{u"12a", 12}, NumberCase{u"1e3", 1},
                      NumberCase{u"--5", 0}, NumberCase{u"4-", 4}, NumberCase{u"95.", 95},
                      NumberCase{u"-5.", -5}, NumberCase{u"100", 100}, NumberCase{u"0\t1", 0}));

TEST(LenientNumberTest, ExtremeDigitStringsStayNumbers) {
    EXPECT_EQ(ReadLenientNumber(std::u16string(400, u'9')), HUGE_VAL);
    EXPECT_EQ(ReadLenientNumber(u"-" + std::u16string(400, u'9')), -HUGE_VAL);
    // The value, 1e-401, is smaller than a double can hold, so both zero and a tiny positive
    // result pass.
    double tiny = ReadLenientNumber(u"0." + std::u16string(400, u'0') + u"1");
    EXPECT_TRUE(std::isfinite(tiny));
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 1e-300);
}

}  // namespace
}  // namespace cantrel
