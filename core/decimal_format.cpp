#include "core/decimal_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace cantrel {

namespace {

struct ShortestDecimal {
    bool negative = false;
    std::string digits;     // significant digits, no leading zero unless the value is 0
    int pointPosition = 0;  // digits before the decimal point: value = 0.digits * 10^pointPosition
};

ShortestDecimal Decompose(double value) {
    ShortestDecimal result;
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)error;  // 64 characters always hold a double
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (!text.empty() && text.front() == '-') {
        result.negative = true;
        text.remove_prefix(1);
    }
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            result.digits += c;
        }
    }
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    result.pointPosition = exponent + 1;
    return result;
}

// The digits of `units` steps of the last decimal, laid out by the pattern.
std::string Layout(bool negative, std::string units, int decimals, int minIntegerDigits,
                   std::string_view decimalSeparator) {
    if (units.size() < static_cast<std::size_t>(decimals) + 1) {
        units.insert(0, decimals + 1 - units.size(), '0');
    }
    std::string integerPart = units.substr(0, units.size() - decimals);
    if (integerPart.size() < static_cast<std::size_t>(minIntegerDigits)) {
        integerPart.insert(0, minIntegerDigits - integerPart.size(), '0');
    }
    std::string result;
    if (negative) {
        result += '-';
    }
    result += integerPart;
    if (decimals > 0) {
        result += decimalSeparator;
        result.append(units, units.size() - decimals, std::string::npos);
    }
    return result;
}

}  // namespace

std::string FormatDecimal(double value, int decimals, int minIntegerDigits, int scalePower,
                          std::string_view decimalSeparator) {
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    // Most values sit (within binary noise) on a step of the last decimal;
    // their digits need no decimal expansion, and rounding cannot go either
    // way, so the result is the same as below.
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
    const int shift = scalePower + decimals;
    if (shift >= 0 && shift < 5) {
        const double scaled = value * kPowers[shift];
        const double nearest = std::round(scaled);
        if (std::fabs(scaled) < 1e15 && std::fabs(scaled - nearest) < 1e-6) {
            const auto units = static_cast<unsigned long long>(std::fabs(nearest));
            return Layout(std::signbit(value), units == 0 ? std::string() : std::to_string(units),
                          decimals, minIntegerDigits, decimalSeparator);
        }
    }
    ShortestDecimal number = Decompose(value);
    const bool isZero = number.digits.find_first_not_of('0') == std::string::npos;
    const int point = number.pointPosition + scalePower;

    // units: the value in steps of the last shown decimal, as a digit string.
    std::string units;
    const int keep = point + decimals;
    if (!isZero && keep >= 0) {
        for (int k = 0; k < keep; ++k) {
            units += k < static_cast<int>(number.digits.size()) ? number.digits[k] : '0';
        }
        bool roundUp = keep < static_cast<int>(number.digits.size()) && number.digits[keep] >= '5';
        if (roundUp) {
            int k = static_cast<int>(units.size()) - 1;
            while (k >= 0 && units[k] == '9') {
                units[k] = '0';
                --k;
            }
            if (k >= 0) {
                ++units[k];
            } else {
                units.insert(units.begin(), '1');
            }
        }
    }
    std::size_t firstNonZero = units.find_first_not_of('0');
    units = firstNonZero == std::string::npos ? std::string() : units.substr(firstNonZero);
    return Layout(number.negative, units, decimals, minIntegerDigits, decimalSeparator);
}

}  // namespace cantrel
