#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/placement.h"
#include "document/song_state.h"

namespace cantrel {

// Which suggestions of the placement pass to put in place: none (the text
// stays the matching pass's own), the sure ones, or every one.
enum class PlacementLevel { kNone, kSure, kMaybe };

// A timing put in front of a line: its tag, the record's syllable, the line
// (1-based) and how sure the placement was.
struct PlacedTiming {
    std::u16string tag;
    std::u16string syllable;
    std::int64_t line = 0;
    Confidence confidence = Confidence::kMaybe;
};

// The tag an unmatched timing stands for ("[01:02.40]").
std::u16string TagOfTiming(const UnmatchedTiming& timing);

// What a placement did: the timings placed, in the order of the lines, and
// the lines that start with a tag afterwards.
struct Placement {
    std::vector<PlacedTiming> placed;
    std::int64_t taggedLines = 0;
};

// Runs the placement pass over the song as the matching pass left it and
// puts the tags of the suggestions `level` takes in front of their lines.
// The match rating, the miss count and the unmatched list stay the pass's
// own.
Placement PlaceUnmatched(SongState& state, PlacementLevel level);

// Puts `tag` in front of line `line` (1-based) of a CR LF text; false when
// the text has no such line.
bool PutTagInFront(std::u16string& text, std::int64_t line, std::u16string_view tag);

// Lines that start with a well-formed tag: how much of the song is timed.
std::int64_t CountTaggedLines(std::u16string_view text);

}  // namespace cantrel
