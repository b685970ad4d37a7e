#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace cantrel {

// The character of each byte of a one-byte code page, U+FFFD where the page
// has none; each system fills it from its own converter.
using ByteCharacters = std::array<char16_t, 256>;
inline constexpr char16_t kNoCharacter = 0xFFFD;

// A one-byte code page as two tables built once: every byte maps to one
// character and back, so a file read and written again comes back byte for
// byte, even in the five places windows-1252 leaves undefined. Encoding takes
// only the characters some byte decodes to, so nothing is ever written as a
// look-alike ("best fit") or as "?".
std::unique_ptr<TextCodec> MakeSingleByteCodec(std::string name, const ByteCharacters& decode);

// The character at `index`, a surrogate pair taken whole: what an encoding
// failure names.
char32_t CharacterAt(std::u16string_view text, std::size_t index);

}  // namespace cantrel
