#pragma once

#include <optional>
#include <string_view>

#include "document/export_style.h"
#include "document/name_format.h"
#include "document/text_changes.h"
#include "document/unmatched_placement.h"

namespace cantrel {

// What the user asked of every export of a run: the changes to the text, the
// style of the files, and where header fields come from.
struct ExportChoices {
    TextChanges changes;
    ExportStyle style;  // its header: the lines given for every song
    std::optional<NameFormat> nameFormat;
    // The code page a song's file name is read in when it is not UTF-8: a
    // name copied from a Windows machine keeps that machine's 8-bit bytes,
    // as the song's lyrics do, so it is read as they are. Null: such a name
    // does not fit.
    const TextCodec* nameCodePage = nullptr;
    // Unmatched timings put in front of the lines the placement pass
    // suggests, before any change to the text.
    PlacementLevel placement = PlacementLevel::kNone;
    // An LRC file whose header would be empty starts with [by:Cantrel]:
    // some readers take the first line for a header whatever it holds, and
    // would drop a lyric there.
    bool headerAlways = false;
};

// The [by:] line of a file whose header would otherwise be empty.
inline constexpr char kProgramByLine[] = "Cantrel";

// The style of one song's export. With a name format, the header takes the
// fields the song's file name gives, and the lines given for every song are
// added (or win, where both give one); a name that does not fit the format
// gets no header at all, so no file carries half a header by accident. A
// field that holds a control character (see FindHeaderBreaker) does not fit
// either: a file name must not write lines of its own into the file. With
// `headerAlways`, a header that is empty after all this names the program.
struct SongStyle {
    ExportStyle style;
    bool nameMisfit = false;
};
SongStyle StyleForSong(const ExportChoices& choices, std::string_view songPath);

}  // namespace cantrel
