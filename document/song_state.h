#pragma once

#include <cstdint>
#include <string>

#include "core/unmatched_list.h"

namespace cantrel {

inline constexpr char kProgramCaption[] = "Cantrel V1.0";

// One song as the program works on it: its files, its lyrics text and what
// the last load and matching pass made of it (the labels the window shows).
// The window holds one and drives it through LoadLyrics, MatchTags, the
// clean-up and the exports; the command line and the batch drive one the
// same way.
struct SongState {
    std::string KasPath;         // the karaoke file; empty when there is none
    std::string LyricsPath;      // the lyrics file beside it
    std::u16string LyricsText;   // the document: lines ended by CR LF
    std::int64_t LineCount = 0;  // lyric lines of the last load
    std::int64_t MissCount = 0;  // lines the last matching pass passed over
    UnmatchedList Unmatched;     // tag + syllable of records that found no line

    std::string LinesLabel = "0 Lines";
    std::string MatchLabel = "0% Match";
    std::string VerdictLabel = "No File Opened";
    std::string Caption = kProgramCaption;
    // Re-Do Matching, Clean Up and the exports, enabled by the first good load.
    bool EditingEnabled = false;

    // Lyrics that arrived as UTF-8 are exported as UTF-8, so nothing the user
    // typed in another script is lost on the way out.
    bool LyricsAreUtf8 = false;
};

// What a report is about, so that callers tell problems apart without
// reading their text.
enum class Problem {
    kOther,
    kNoLyrics,        // no lyrics file beside the karaoke file
    kTooShort,        // fewer than two lyric lines
    kEmptyLyrics,     // ... because the lyrics file holds no bytes at all
    kMarkOnlyLyrics,  // ... or only a byte-order mark
    kLyricsUnreadable,
    kKasUnreadable,
    kNoRecords,
};

// A report for the user: the window shows it in a message box, the command
// line on standard error.
struct Message {
    std::string title;  // "Error" for every problem
    std::string text;
    Problem problem = Problem::kOther;
};

}  // namespace cantrel
