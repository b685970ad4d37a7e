#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/document_settings.h"
#include "document/export_style.h"
#include "document/song_state.h"
#include "platform/code_page.h"

namespace cantrel {

// The encoding a song's exports are written in: the one the style names, else
// UTF-8 for lyrics that came as UTF-8, the code page otherwise.
const TextCodec& ExportCodec(const SongState& state, const DocumentSettings& settings,
                             const ExportStyle& style = {});

// The sentence for a character the export's encoding cannot hold, found in
// `place` ("Line 12", "The header line [ti:]").
std::string UnencodableMessage(const UnencodableCharacter& problem, const std::string& place,
                               const TextCodec& codec);
std::string UnencodableMessage(const UnencodableCharacter& problem, std::int64_t line,
                               const TextCodec& codec);

// Whether a sentence of UnencodableMessage's is `error`: a character the
// chosen encoding cannot hold, rather than a file that could not be made.
bool IsUnencodable(const std::string& error);

enum class ExportFormat { kLrc, kSnc };

// The bytes of the song's export, as every front end writes them: in the
// encoding ExportCodec chooses, in the style asked for; an LRC export refuses
// what could not be read again. False with the sentence for the user.
bool BuildExportBytes(const SongState& state, ExportFormat format, const DocumentSettings& settings,
                      std::string& bytes, std::string& error, const ExportStyle& style = {});

// Builds the song's export and writes it over `path` once complete, as the
// window does after its save dialog. A failure leaves any existing file as it
// was and comes back as the message to show.
std::optional<Message> WriteExport(const SongState& state, const std::string& path,
                                   const DocumentSettings& settings, ExportFormat format);

}  // namespace cantrel
