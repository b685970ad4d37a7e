#include "core/match_rating.h"

#include "core/decimal_format.h"
#include "core/lenient_number.h"

namespace cantrel {

double MatchRatio(std::int64_t missCount, std::int64_t lineCount) {
    if (lineCount == 0) {
        return 0.0;
    }
    return 1.0 - static_cast<double>(missCount) / static_cast<double>(lineCount);
}

MatchRating RateMatch(std::int64_t missCount, std::int64_t lineCount,
                      std::string_view decimalSeparator) {
    const double ratio = MatchRatio(missCount, lineCount);
    MatchRating rating;
    std::string percent = FormatDecimal(ratio, 1, 1, 2, decimalSeparator) + "%";
    rating.percentText = percent + " Match";

    // The first three characters, as UTF-16 would count them: the separator
    // may be a character outside ASCII.
    std::u16string head;
    for (std::size_t k = 0; k < percent.size() && head.size() < 3; ++k) {
        unsigned char byte = static_cast<unsigned char>(percent[k]);
        if (byte < 0x80) {
            head += static_cast<char16_t>(byte);
        } else if ((byte & 0xC0) == 0xC0) {
            head += u'\uFFFD';  // not a digit: stops the reading like any other letter
        }
    }
    double v = ReadLenientNumber(head);
    if (v == 100.0) {
        rating.verdict = "Exact Match! :)";
    } else if (v >= 95.0) {
        rating.verdict = "High Match";
    } else {
        rating.verdict = "Poor Match";
    }
    return rating;
}

}  // namespace cantrel
