#pragma once

#include <string>

namespace cantrel {

// Moves every line's tag by `seconds` (negative is earlier), for karaoke files
// whose timings run early or late against the recording. A time that would
// fall below zero becomes zero. Only well-formed tags ("[dd:dd.dd]") move;
// anything else at a line's start is left as it is.
void ShiftTags(std::u16string& text, double seconds);

}  // namespace cantrel
