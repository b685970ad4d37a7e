#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// UTF-8 is how text meets the terminal, JSON and file names here; UTF-16 is how
// the lyrics are held. Invalid sequences become U+FFFD rather than failing.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

bool IsValidUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);

}  // namespace cantrel
