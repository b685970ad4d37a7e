#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/document_settings.h"
#include "document/song_state.h"

namespace cantrel {

// The SNC bytes of the timed lines, those that start with one or more real
// time tags: each tag becomes an entry of the start marker A2 E2, the eight
// digits hh mm ss cc, the end marker A2 D0, CR LF, the words after the line's
// last tag and CR LF. A first line timed later than zero gets an entry at time
// zero before it. Other lines are left out. Returns false with a message when
// a character of a written line cannot be encoded, or a time of 100 hours or
// more cannot be written.
bool BuildSncBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                   std::string& error);

}  // namespace cantrel
