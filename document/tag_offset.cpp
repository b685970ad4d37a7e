#include "document/tag_offset.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/time_tag.h"

namespace cantrel {

namespace {

bool IsWellFormedTag(std::u16string_view text) {
    if (text.size() < kTimeTagLength || text[0] != u'[' || text[3] != u':' || text[6] != u'.' ||
        text[9] != u']') {
        return false;
    }
    for (std::size_t k : {1, 2, 4, 5, 7, 8}) {
        if (text[k] < u'0' || text[k] > u'9') {
            return false;
        }
    }
    return true;
}

// Calls `visit(start)` for the start of every line holding a well-formed tag,
// with the line's number, until it returns false.
template <typename Visit>
void ForEachTaggedLine(std::u16string_view text, Visit visit) {
    std::size_t start = 0;
    for (std::int64_t line = 1; start < text.size(); ++line) {
        if (IsWellFormedTag(text.substr(start)) && !visit(start, line)) {
            return;
        }
        const std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            return;
        }
        start = end + 2;
    }
}

// Where a tag turns to three-digit minutes: 99:59.995 rounds up to 100:00.00.
constexpr double kFirstUntaggableTime = 5999.995;

}  // namespace

std::optional<std::int64_t> ShiftTags(std::u16string& text, double seconds) {
    std::optional<std::int64_t> tooLate;
    ForEachTaggedLine(text, [&](std::size_t start, std::int64_t line) {
        const double time =
            ReadTimeTag(std::u16string_view(text).substr(start, kTimeTagLength)) + seconds;
        if (!(time < kFirstUntaggableTime)) {
            tooLate = line;
        }
        return !tooLate;
    });
    if (tooLate) {
        return tooLate;
    }
    ForEachTaggedLine(text, [&](std::size_t start, std::int64_t) {
        const double time =
            ReadTimeTag(std::u16string_view(text).substr(start, kTimeTagLength)) + seconds;
        char16_t tag[kTimeTagLength];
        FormatTimeTagInto(time < 0.0 ? 0.0 : time, tag);
        std::copy(tag, tag + kTimeTagLength, text.begin() + static_cast<std::ptrdiff_t>(start));
        return true;
    });
    return std::nullopt;
}

std::string TooLateAfterShift(std::int64_t line, double seconds) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", seconds);
    return "Moving the tags by " + std::string(amount) + " seconds takes line " +
           std::to_string(line) +
           " to 100 minutes or more, which a tag cannot hold. Nothing was written.";
}

}  // namespace cantrel
