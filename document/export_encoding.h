#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/document_settings.h"
#include "document/window_state.h"
#include "platform/code_page.h"

namespace cantrel {

// The encoding a song's exports are written in: UTF-8 for lyrics that came as
// UTF-8, the code page otherwise.
const TextCodec& ExportCodec(const WindowState& state, const DocumentSettings& settings);

// The sentence for a character the export's encoding cannot hold.
std::string UnencodableMessage(const UnencodableCharacter& problem, std::int64_t line,
                               const TextCodec& codec);

// Turns a text into an export's bytes; false with a message when it cannot.
using ExportBuilder = bool (*)(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                               std::string& error);

// Builds the song's export and writes it over `path` once complete. A failure
// leaves any existing file as it was and comes back as the message to show.
std::optional<Message> WriteExport(const WindowState& state, const std::string& path,
                                   const DocumentSettings& settings, ExportBuilder build);

}  // namespace cantrel
