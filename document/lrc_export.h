#pragma once

#include <optional>
#include <string>

#include "document/document_settings.h"
#include "document/song_state.h"

namespace cantrel {

// The LRC file is the text exactly as it stands, encoded: no header, nothing
// reordered, no line end added. Returns false with a message when a character
// cannot be encoded.
bool BuildLrcBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                   std::string& error);

// Writes the text to `path`, replacing an existing file only once the new one
// is complete.
std::optional<Message> ExportLrc(const SongState& state, const std::string& path,
                                 const DocumentSettings& settings);

}  // namespace cantrel
