#pragma once

#include <optional>

#include "document/document_settings.h"
#include "document/song_state.h"

namespace cantrel {

// Runs the matching pass over the current text (edits included) with the
// records of KasPath, and updates the miss count, the unmatched list and the
// two match labels. When the karaoke file cannot be read, nothing changes and
// the reason comes back.
std::optional<Message> MatchTags(SongState& state, const DocumentSettings& settings);

}  // namespace cantrel
