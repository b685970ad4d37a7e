#include "core/time_tag.h"

#include <cmath>

#include "core/decimal_format.h"
#include "core/lenient_number.h"

namespace cantrel {

namespace {

std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string_view Field(std::u16string_view line, std::size_t first, std::size_t count) {
    if (first >= line.size()) {
        return {};
    }
    return line.substr(first, count);
}

}  // namespace

std::u16string FormatTimeTag(double seconds) {
    if (!(seconds > 0.0)) {  // also catches not-a-number
        seconds = 0.0;
    }
    constexpr char16_t kLargest[] = u"[99:59.99]";
    if (seconds >= 6000.0) {
        return kLargest;
    }
    double minutes = std::floor(seconds / 60.0);
    double rest = seconds - 60.0 * minutes;
    std::string secondsText = FormatDecimal(rest, 2, 2, 0, ".");
    if (secondsText == "60.00") {
        minutes += 1.0;
        secondsText = "00.00";
    }
    if (minutes > 99.0) {
        return kLargest;
    }
    std::string minutesText = FormatDecimal(minutes, 0, 2, 0, ".");
    return u"[" + Widen(minutesText) + u":" + Widen(secondsText) + u"]";
}

double ReadTimeTag(std::u16string_view line) {
    double minutes = ReadLenientNumber(Field(line, 1, 2));
    double secs = ReadLenientNumber(Field(line, 4, 2));
    double hundredths = ReadLenientNumber(Field(line, 7, 2));
    return 60.0 * minutes + secs + hundredths / 100.0;
}

bool IsTaggedForMatching(std::u16string_view line) {
    return line.size() > kTimeTagLength && line[0] == u'[' && line[9] == u']';
}

bool IsTaggedForSnc(std::u16string_view line) {
    return line.size() >= kTimeTagLength && line[0] == u'[' && line[9] == u']';
}

bool IsTaggedForCleanUp(std::u16string_view line) {
    return !line.empty() && line[0] == u'[';
}

}  // namespace cantrel
