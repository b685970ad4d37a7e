#pragma once

#include <optional>
#include <string>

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

// Whether the LRC file for `text` and `header` starts with a line that
// players take for a timed file: a time tag or a header line. FFmpeg, mpv and
// others refuse or play untimed a file whose first line is neither.
bool LrcStartsTimed(std::u16string_view text, const LrcHeader& header);

// Writes the text to `path`, replacing an existing file only once the new one
// is complete.
std::optional<Message> ExportLrc(const SongState& state, const std::string& path,
                                 const DocumentSettings& settings);

}  // namespace cantrel
