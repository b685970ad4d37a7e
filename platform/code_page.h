#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace cantrel {

// A character the target encoding cannot hold, found while encoding.
struct UnencodableCharacter {
    std::size_t index = 0;  // position in the UTF-16 text
    char32_t character = 0;
};

// The 8-bit code page (or UTF-8) that a song's files are read and written in.
class TextCodec {
  public:
    virtual ~TextCodec() = default;
    virtual const std::string& Name() const = 0;
    virtual std::u16string Decode(std::string_view bytes) const = 0;
    // Appends the encoded text to `out`. Never substitutes: on a character the
    // encoding cannot hold it stops, reports that character and returns false
    // (what was appended so far is then of no use).
    virtual bool Encode(std::u16string_view text, std::string& out,
                        UnencodableCharacter& problem) const = 0;
};

// Opens a code page by any name ICU knows ("windows-1252", "cp1251",
// "shift_jis"...), or a sentence for the user when there is none.
Result<std::unique_ptr<TextCodec>> OpenCodePage(const std::string& name);

const TextCodec& Utf8Codec();

// Whether the code page keeps the ASCII characters a lyrics file is built on
// (letters, digits, punctuation, blank, CR and LF) as the same single bytes.
// UTF-16 or an EBCDIC page would read any 8-bit file as one long line.
bool KeepsAscii(const TextCodec& codec);

// Which code page to use: the explicit choice (a command-line option), else
// the CANTREL_CODEPAGE environment variable, else the system's ANSI code page
// on Windows and windows-1252 elsewhere, where these karaoke files come from.
std::string ChooseCodePageName(const std::optional<std::string>& explicitChoice);

}  // namespace cantrel
