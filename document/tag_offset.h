#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cantrel {

// Moves every line's tag by `seconds` (negative is earlier), for karaoke files
// whose timings run early or late against the recording. A time that would
// fall below zero becomes zero. Only well-formed tags ("[dd:dd.dd]") move;
// anything else at a line's start is left as it is.
//
// A tag holds at most 99:59.99. When a tag would move to 100 minutes or more,
// nothing moves and the (1-based) number of the first such line comes back.
std::optional<std::int64_t> ShiftTags(std::u16string& text, double seconds);

// The sentence for that refusal, giving the seconds as the user wrote them
// when `asWritten` holds them.
std::string TooLateAfterShift(std::int64_t line, double seconds, std::string_view asWritten = {});

}  // namespace cantrel
