#include "core/decimal_format.h"

#include <gtest/gtest.h>

#include <cmath>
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
