#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "document/document_settings.h"
#include "document/song_state.h"

namespace cantrel {

// Takes only what a command can read: a karaoke file (".kas" in any case)
// and, where `lrcAllowed`, an LRC file. Anything else (the lyrics file, an
// image) would be read as timings and its exports written over good ones:
// it is refused on `err`.
bool IsAcceptedInput(const std::string& path, bool lrcAllowed, std::ostream& err);

// Loads a karaoke file as the window would: its lyrics, then the matching
// pass. Returns false after writing the reason to `err`.
bool LoadSongFromKas(const std::string& kasPath, SongState& state, const DocumentSettings& settings,
                     std::ostream& err);

// Takes an LRC file's text as it is, with its line ends made CR LF.
bool LoadSongFromLrc(const std::string& lrcPath, SongState& state, const DocumentSettings& settings,
                     std::ostream& err);

bool HasLrcExtension(const std::string& path);
bool HasKasExtension(const std::string& path);

void ReportMessage(const Message& message, std::ostream& err);

}  // namespace cantrel
