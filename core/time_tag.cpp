#include "core/time_tag.h"

#include <algorithm>
#include <cmath>

#include "core/decimal_format.h"
#include "core/lenient_number.h"

namespace cantrel {

namespace {

std::u16string_view Field(std::u16string_view line, std::size_t first, std::size_t count) {
    if (first >= line.size()) {
        return {};
    }
    return line.substr(first, count);
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Both readings of a tag add its fields up the same way, so a well-formed tag
// reads as the very same double either way.
double SecondsOf(double minutes, double seconds, double hundredths) {
    return 60.0 * minutes + seconds + hundredths / 100.0;
}

void WriteTag(long minutes, long hundredths, char16_t (&tag)[kTimeTagLength]) {
    const long digits[] = {minutes / 10,          minutes % 10,         hundredths / 1000,
                           hundredths / 100 % 10, hundredths / 10 % 10, hundredths % 10};
    const std::size_t places[] = {1, 2, 4, 5, 7, 8};
    tag[0] = u'[';
    tag[3] = u':';
    tag[6] = u'.';
    tag[9] = u']';
    for (std::size_t k = 0; k < 6; ++k) {
        tag[places[k]] = static_cast<char16_t>(u'0' + digits[k]);
    }
}

}  // namespace

void FormatTimeTagInto(double seconds, char16_t (&tag)[kTimeTagLength]) {
    if (!(seconds > 0.0)) {  // also catches not-a-number
        seconds = 0.0;
    }
    constexpr long kLargestMinutes = 99;
    constexpr long kLargestHundredths = 5999;
    if (seconds >= 6000.0) {
        WriteTag(kLargestMinutes, kLargestHundredths, tag);
        return;
    }
    // Nearly every time sits, within binary noise, on a hundredth; its tag is
    // then a matter of integer digits, with the same result as the decimal
    // rounding below. (The hundredths are positive and below 600,000 here,
    // so adding a half and dropping the fraction rounds them.)
    const long nearest = static_cast<long>(seconds * 100.0 + 0.5);
    if (std::fabs(seconds * 100.0 - static_cast<double>(nearest)) < 1e-6) {
        if (nearest / 6000 > kLargestMinutes) {
            WriteTag(kLargestMinutes, kLargestHundredths, tag);
        } else {
            WriteTag(nearest / 6000, nearest % 6000, tag);
        }
        return;
    }
    double minutes = std::floor(seconds / 60.0);
    const double rest = seconds - 60.0 * minutes;
    std::string secondsText = FormatDecimal(rest, 2, 2, 0, ".");  // "ss.cc"
    if (secondsText == "60.00") {
        minutes += 1.0;
        secondsText = "00.00";
    }
    if (minutes > kLargestMinutes) {
        WriteTag(kLargestMinutes, kLargestHundredths, tag);
        return;
    }
    const long hundredths = (secondsText[0] - '0') * 1000 + (secondsText[1] - '0') * 100 +
                            (secondsText[3] - '0') * 10 + (secondsText[4] - '0');
    WriteTag(static_cast<long>(minutes), hundredths, tag);
}

std::u16string FormatTimeTag(double seconds) {
    char16_t tag[kTimeTagLength];
    FormatTimeTagInto(seconds, tag);
    return std::u16string(tag, kTimeTagLength);
}

double ReadTimeTag(std::u16string_view line) {
    double minutes = ReadLenientNumber(Field(line, 1, 2));
    double secs = ReadLenientNumber(Field(line, 4, 2));
    double hundredths = ReadLenientNumber(Field(line, 7, 2));
    return SecondsOf(minutes, secs, hundredths);
}

double TagTime::Seconds() const {
    return SecondsOf(minutes, seconds, hundredths);
}

std::optional<TagTime> ReadWellFormedTag(std::u16string_view line) {
    // A player's tag with the two rules of the tags this program writes: two
    // minute digits (the ":" in the fourth place) and two decimals (ten
    // characters in all). Ten characters are all the reading needs to see,
    // however many digits follow.
    const std::optional<PlayerTag> tag =
        ReadPlayerTag(line.substr(0, std::min(line.size(), kTimeTagLength)));
    if (!tag || tag->length != kTimeTagLength || line[3] != u':') {
        return std::nullopt;
    }
    return TagTime{static_cast<int>(tag->minutes), tag->seconds, tag->hundredths};
}

std::optional<PlayerTag> ReadPlayerTag(std::u16string_view text) {
    PlayerTag tag;
    std::size_t k = 1;
    if (text.empty() || text[0] != u'[') {
        return std::nullopt;
    }
    for (; k < text.size() && IsDigit(text[k]); ++k) {
        tag.minutes = std::min(tag.minutes * 10 + (text[k] - u'0'), kMostPlayerTagMinutes);
    }
    // After the minutes: ":", two digits, "." and two digits, at least.
    if (k == 1 || text.size() < k + 7 || text[k] != u':' || !IsDigit(text[k + 1]) ||
        !IsDigit(text[k + 2]) || text[k + 3] != u'.' || !IsDigit(text[k + 4]) ||
        !IsDigit(text[k + 5])) {
        return std::nullopt;
    }
    tag.seconds = (text[k + 1] - u'0') * 10 + (text[k + 2] - u'0');
    tag.hundredths = (text[k + 4] - u'0') * 10 + (text[k + 5] - u'0');
    k += 6;
    if (IsDigit(text[k])) {
        ++k;  // the thousandths, dropped
    }
    if (k >= text.size() || text[k] != u']') {
        return std::nullopt;
    }
    tag.length = k + 1;
    return tag;
}

bool IsTaggedForMatching(std::u16string_view line) {
    return line.size() > kTimeTagLength && line[0] == u'[' && line[9] == u']';
}

bool IsTaggedForCleanUp(std::u16string_view line) {
    return !line.empty() && line[0] == u'[';
}

}  // namespace cantrel
