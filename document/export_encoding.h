#pragma once

#include <cstdint>
#include <string>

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

}  // namespace cantrel
