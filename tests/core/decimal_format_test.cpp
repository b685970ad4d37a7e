#include "core/decimal_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace cantrel {
namespace {

struct FormatCase {
    double value;
    int decimals;
    int minIntegerDigits;
    int scalePower;
    const char* separator;
    const char* expected;
};

class FormatDecimalTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDecimalTest, ShowsThePattern) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatDecimal(c.value, c.decimals, c.minIntegerDigits, c.scalePower, c.separator),
              c.expected)
        << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDecimalTest,
    ::testing::Values(
        // "00.00": ties round away from zero on the shortest decimal form,
        // where the binary value (2.67499...) would round down.
        FormatCase{2.675, 2, 2, 0, ".", "02.68"}, FormatCase{0.0, 2, 2, 0, ".", "00.00"},
        FormatCase{12.2, 2, 2, 0, ".", "12.20"}, FormatCase{59.8, 2, 2, 0, ".", "59.80"},
        FormatCase{0.004, 2, 2, 0, ".", "00.00"}, FormatCase{0.005, 2, 2, 0, ".", "00.01"},
        FormatCase{9.995, 2, 2, 0, ".", "10.00"}, FormatCase{59.996, 2, 2, 0, ".", "60.00"},
        FormatCase{1e-20, 2, 2, 0, ".", "00.00"}, FormatCase{123456.789, 2, 2, 0, ".", "123456.79"},
        // "00": whole numbers, at least two digits.
        FormatCase{7.0, 0, 2, 0, ".", "07"}, FormatCase{99.0, 0, 2, 0, ".", "99"},
        // "##0.0%": the value times 100, one decimal, one integer digit at least.
        FormatCase{0.9125, 1, 1, 2, ".", "91.3"}, FormatCase{0.875, 1, 1, 2, ".", "87.5"},
        FormatCase{1.0, 1, 1, 2, ".", "100.0"}, FormatCase{0.0, 1, 1, 2, ".", "0.0"},
        FormatCase{0.9995, 1, 1, 2, ".", "100.0"}, FormatCase{0.05, 1, 1, 2, ".", "5.0"},
        FormatCase{-7.0 / 3.0, 1, 1, 2, ".", "-233.3"}, FormatCase{-0.0002, 1, 1, 2, ".", "-0.0"},
        FormatCase{0.875, 1, 1, 2, ",", "87,5"},
        FormatCase{std::numeric_limits<double>::quiet_NaN(), 1, 1, 2, ".", "0.0"}));

}  // namespace
}  // namespace cantrel

namespace cantrel {
namespace {

// Values that sit on a hundredth but carry binary noise from a subtraction
// (60.2 - 60 = 0.20000000000000284) show as that hundredth, and so do exact
// ones; checked against digits worked out with integers.
TEST(FormatDecimalNoiseTest, HundredthsWithBinaryNoiseShowAsThemselves) {
    for (int hundredths = 0; hundredths < 600000; hundredths += 7) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02d.%02d", hundredths / 100, hundredths % 100);
        const double exact = hundredths / 100.0;
        const double noisy = (7200.0 + exact) - 7200.0;
        ASSERT_EQ(FormatDecimal(exact, 2, 2, 0, "."), expected) << exact;
        ASSERT_EQ(FormatDecimal(noisy, 2, 2, 0, "."), expected) << noisy;
    }
}

}  // namespace
}  // namespace cantrel
