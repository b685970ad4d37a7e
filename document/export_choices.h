#pragma once

#include <optional>
#include <string_view>

#include "document/export_style.h"
#include "document/name_format.h"
#include "document/text_changes.h"

namespace cantrel {

// What the user asked of every export of a run: the changes to the text, the
// style of the files, and where header fields come from.
struct ExportChoices {
    TextChanges changes;
    ExportStyle style;  // its header: the lines given for every song
    std::optional<NameFormat> nameFormat;
};

// The style of one song's export. With a name format, the header takes the
// fields the song's file name gives, and the lines given for every song are
// added (or win, where both give one); a name that does not fit the format
// gets no header at all, so no file carries half a header by accident.
struct SongStyle {
    ExportStyle style;
    bool nameMisfit = false;
};
SongStyle StyleForSong(const ExportChoices& choices, std::string_view songPath);

}  // namespace cantrel
