#pragma once

#include <string>

#include "platform/code_page.h"

namespace cantrel {

// The header lines an LRC file may start with, in the order players list
// them. Values are UTF-8; an empty one writes no line.
struct LrcHeader {
    std::string artist;  // [ar:...]
    std::string title;   // [ti:...]
    std::string album;   // [al:...]
    std::string by;      // [by:...], who made the file

    bool Empty() const { return artist.empty() && title.empty() && album.empty() && by.empty(); }
};

// How an export is written beyond its text. Everything is off by default, so
// an export is the text as it stands in the lyrics' own encoding.
struct ExportStyle {
    // The encoding of the written file; null keeps the lyrics' own (UTF-8
    // for UTF-8 lyrics, the code page otherwise).
    const TextCodec* encoding = nullptr;
    // LRC only, where set: wins over `encoding`. Written for players, LRC
    // files are UTF-8 while SNC files stay in the lyrics' own encoding,
    // which the programs that read SNC expect.
    const TextCodec* lrcEncoding = nullptr;
    // LRC only: a UTF-8 byte-order mark first (SNC files start with their
    // first marker, which a mark would hide from readers).
    bool byteOrderMark = false;
    // LRC only: lines end in LF instead of CR LF.
    bool lineFeedsOnly = false;
    // LRC only.
    LrcHeader header;
};

}  // namespace cantrel
