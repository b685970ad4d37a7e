#pragma once

#include <cstdint>
#include <optional>

#include "document/document_settings.h"
#include "document/song_state.h"

namespace cantrel {

inline constexpr char kNoLyricsMessage[] = "There's no Lyrics for this karaoke file.";
inline constexpr char kTooShortMessage[] =
    "Lyrics MUST have at least 2 lines! You likely have the wrong lyrics for this kas file.";

// A song's lyrics are a few kilobytes; a file far beyond that is not lyrics,
// and loading it would leave the window unresponsive.
inline constexpr std::uint64_t kMaxLyricsBytes = 8u << 20;

// An LRC file holds the lyrics with a tag before each line, perhaps with empty
// timed lines between them: several times the lyrics' bytes. Whatever the
// program writes it can read back: LRC files up to this size are read, and an
// export beyond it is refused. A text this size still fits the memory a song
// may take.
inline constexpr std::uint64_t kMaxLrcBytes = 32u << 20;

// Loads the lyrics beside KasPath into the text, counts the lines and, with at
// least two, runs the matching pass and readies the window (caption, editing
// commands). Missing or too-short lyrics come back as a message; a missing or
// unreadable lyrics file leaves everything as it was.
std::optional<Message> LoadLyrics(SongState& state, const DocumentSettings& settings);

// A load's message as the command line shows it: with the lyrics file it
// looked for and, where the window's message names no cause, the cause.
std::string ExplainLoadProblem(const Message& message, const SongState& state);

}  // namespace cantrel
