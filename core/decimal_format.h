#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// Formats a number as a fixed pattern such as "00.00" or "##0.0%" would show it:
// at least `minIntegerDigits` integer digits, exactly `decimals` decimals, the
// value first multiplied by 10^`scalePower` (2 for a percentage).
//
// Rounding is half away from zero at the last shown digit and works on the
// double's shortest decimal form, so 2.675 shows as "02.68" and a ratio of
// 0.9125 as "91.3": what a person reading the number expects, where the exact
// binary value would round the other way. A negative value keeps its sign even
// when it rounds to zero. Non-finite values show as zero.
std::string FormatDecimal(double value, int decimals, int minIntegerDigits, int scalePower,
                          std::string_view decimalSeparator);

}  // namespace cantrel
