#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace cantrel {

struct DecodedText {
    std::u16string text;
    bool utf8 = false;
};

// Lyrics come in the code page, except that a file with a UTF-8 byte-order
// mark, or one that is valid UTF-8 and holds characters beyond ASCII, is UTF-8,
// and one with a UTF-16 mark (little or big endian, as Notepad saves
// "Unicode") is UTF-16; the mark is dropped, and `utf8` says that the song's
// exports are written in UTF-8. Pure ASCII reads the same either way.
DecodedText DecodeSongText(std::string_view bytes, const TextCodec& codePage);

// Whether a file's bytes are nothing at all, or a byte-order mark alone.
enum class MarkOnly { kNo, kEmpty, kMarkOnly };
MarkOnly HoldsOnlyAMark(std::string_view bytes);

struct LyricsLines {
    std::u16string text;  // every non-blank line, each followed by CR LF
    std::int64_t count = 0;
};

// Splits decoded lyrics into lines: a line ends at CR LF or at a lone CR; a
// lone LF stays inside its line, unless the text holds no CR LF at all (a
// file saved on Linux or macOS), where each LF ends a line. Blank lines
// (empty or spaces only) are dropped; a line of exactly sixteen hyphens ends
// the lyrics.
LyricsLines CollectLyricLines(std::u16string_view decoded);

// Makes every line end CR LF, whether it ended with CR LF, CR or LF.
std::u16string NormalizeLineEnds(std::u16string_view text);

// The lyrics file for a karaoke file: the path with its last three characters
// replaced by "txt". None when the path is shorter than three characters.
std::optional<std::string> LyricsPathFor(const std::string& kasPath);

// The name an export dialog proposes: the karaoke file's path with its last
// three characters replaced by `extension`, or the empty text when the path
// has three characters or fewer.
std::string ProposedExportName(const std::string& kasPath, std::string_view extension);

// The 1-based line of the character at `index`, counting CR LF line ends.
std::int64_t LineNumberAt(std::u16string_view text, std::size_t index);

}  // namespace cantrel
