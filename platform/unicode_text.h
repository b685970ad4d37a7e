#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cantrel {

// UTF-8 is how text meets the terminal, JSON and file names here; UTF-16 is how
// the lyrics are held. Invalid sequences become U+FFFD rather than failing.
std::string ToUtf8(std::u16string_view text);
// The same, a piece of some tens of kilobytes at a time, for texts too long to
// hold twice: the pieces, in order, are ToUtf8(text).
void ToUtf8Pieces(std::u16string_view text, const std::function<void(std::string_view)>& piece);
std::u16string FromUtf8(std::string_view text);

bool IsValidUtf8(std::string_view bytes);

// The character whose UTF-8 form starts at `index`, which is moved past it.
// Bytes that are not UTF-8 give -1, and `index` then skips the longest part
// that could have begun a character (at least one byte), as the Unicode
// standard recommends and as every converter here counts replacements.
std::int32_t NextUtf8Character(std::string_view text, std::size_t& index);
bool IsAscii(std::string_view bytes);

}  // namespace cantrel
