#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/document_settings.h"
#include "document/export_style.h"
#include "document/song_state.h"

namespace cantrel {

// The LRC file is the text exactly as it stands, encoded: nothing reordered,
// no line end added. Only when the style asks for them, header lines come
// first, a UTF-8 byte-order mark before everything, and lines end in LF.
// Returns false with a message when a character cannot be encoded.
bool BuildLrcBytes(std::u16string_view text, const TextCodec& codec, const ExportStyle& style,
                   std::string& bytes, std::string& error);

// A character a header value may not hold, and where: 1-based, counted in
// characters (a byte that is not UTF-8 counts as one).
struct HeaderBreaker {
    char32_t character = 0;
    std::size_t position = 0;
};

// The first control character (U+0000 to U+001F, tab included, U+007F, U+0080
// to U+009F) or line or paragraph separator (U+2028, U+2029) in a header
// value. Readers end a line at CR, LF and the separators, so such a value
// would close its header line and could start a timed lyric of its own; the
// rest would reach a player's screen or the user's terminal as they are.
std::optional<HeaderBreaker> FindHeaderBreaker(std::string_view value);

// Whether the LRC file for `text` and `header` starts with a line that
// players take for a timed file: a time tag or a header line. FFmpeg, mpv and
// others refuse or play untimed a file whose first line is neither.
bool LrcStartsTimed(std::u16string_view text, const LrcHeader& header);

}  // namespace cantrel
