#include "document/tag_offset.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/line_walk.h"
#include "core/time_tag.h"

namespace cantrel {

namespace {

// Calls `visit(start, line, time)` for the start of every line holding a
// well-formed tag, with the line's number and the tag's time in seconds,
// until it returns false.
template <typename Visit>
void ForEachTaggedLine(std::u16string_view text, Visit visit) {
    LineWalk lines(text, LineEnds::kCrLf);
    while (!lines.AtEnd()) {
        const WalkedLine line = lines.Next();
        const std::optional<TagTime> tag = ReadWellFormedTag(line.text);
        if (tag && !visit(line.start, line.number, tag->Seconds())) {
            return;
        }
    }
}

// Where a tag turns to three-digit minutes: 99:59.995 rounds up to 100:00.00.
constexpr double kFirstUntaggableTime = 5999.995;

}  // namespace

std::optional<std::int64_t> ShiftTags(std::u16string& text, double seconds) {
    std::optional<std::int64_t> tooLate;
    ForEachTaggedLine(text, [&](std::size_t, std::int64_t line, double tagSeconds) {
        const double time = tagSeconds + seconds;
        if (!(time < kFirstUntaggableTime)) {
            tooLate = line;
        }
        return !tooLate;
    });
    if (tooLate) {
        return tooLate;
    }
    ForEachTaggedLine(text, [&](std::size_t start, std::int64_t, double tagSeconds) {
        const double time = tagSeconds + seconds;
        char16_t tag[kTimeTagLength];
        FormatTimeTagInto(time < 0.0 ? 0.0 : time, tag);
        std::copy(tag, tag + kTimeTagLength, text.begin() + static_cast<std::ptrdiff_t>(start));
        return true;
    });
    return std::nullopt;
}

std::string TooLateAfterShift(std::int64_t line, double seconds, std::string_view asWritten) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", seconds);
    return "Moving the tags by " +
           (asWritten.empty() ? std::string(amount) : std::string(asWritten)) +
           " seconds takes line " + std::to_string(line) +
           " to 100 minutes or more, which a tag cannot hold. Nothing was written.";
}

}  // namespace cantrel
