/*
 * Filters the text into a plain ASCII number in one pass, then has std::from_chars convert it and
 * settles out-of-range results itself.
 */
#include "core/lenient_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace cantrel {

double ReadLenientNumber(std::u16string_view text) {
    std::string number;
    bool signSeen = false;
    bool pointSeen = false;
    bool digitSeen = false;
    for (char16_t c : text) {
        if (c == u' ') {
            continue;
        }
        // A sign counts only before any point or digit; later it ends the reading, so "5-3" gives
        // 5.
        if ((c == u'-' || c == u'+') && !signSeen && !pointSeen && !digitSeen) {
            signSeen = true;
            // from_chars rejects a leading plus, so only a minus is kept.
            if (c == u'-') {
                number += '-';
            }
            continue;
        }
        if (c == u'.' && !pointSeen) {
            pointSeen = true;
            number += '.';
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            digitSeen = true;
            number += static_cast<char>(c);
            continue;
        }
        break;
    }
    // This also guards number[0] below, since text without a digit can leave the string empty.
    if (!digitSeen) {
        return 0.0;
    }
    // from_chars wants a digit before a lone point ("-.5").
    std::string::size_type first = number[0] == '-' ? 1 : 0;
    if (number[first] == '.') {
        number.insert(first, 1, '0');
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // On this error from_chars leaves value unchanged, so it must be set here.
    if (error == std::errc::result_out_of_range) {
        // Either far too many digits (infinite) or a vanishing fraction (zero);
        // the first digit that is not zero tells which.
        std::string::size_type point = number.find('.');
        std::string whole =
            number.substr(first, point == std::string::npos ? std::string::npos : point - first);
        // For "0.", 400 zeros and a 1, whole is "0", so the result is zero.
        bool huge = whole.find_first_not_of('0') != std::string::npos;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
        if (number[0] == '-') {
            value = -value;
        }
    }
    return value;
}

}  // namespace cantrel
