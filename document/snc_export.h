#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/document_settings.h"
#include "document/song_state.h"

namespace cantrel {

// The SNC bytes of the tagged lines: each becomes the start marker A2 E2, the
// eight digits "00" mm ss cc, the end marker A2 D0, CR LF, the words and CR LF.
// A first line tagged later than zero gets an entry at time zero before it.
// Untagged lines are left out. Returns false with a message when a character
// of a written line cannot be encoded.
bool BuildSncBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                   std::string& error);

// The first line (1-based) that starts with a time tag whose minutes have
// more than two digits ("[100:00.00]", as LRC files may hold): SNC's
// eight-digit timestamps cannot hold it. None when there is no such line.
std::optional<std::int64_t> FirstLineTooLongForSnc(std::u16string_view text);

std::optional<Message> ExportSnc(const SongState& state, const std::string& path,
                                 const DocumentSettings& settings);

}  // namespace cantrel
