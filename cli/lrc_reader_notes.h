#pragma once

namespace cantrel {

// What the summary and the reports say of LRC files that readers mishandle,
// after their count ("12 LRC files are ...", "12 of 40 LRC files are ...").
inline constexpr char kNotUtf8Note[] =
    "LRC files are not UTF-8 and hold characters beyond ASCII, which most readers (FFmpeg, "
    "mpv, Kid3, JavaScript players) drop or show as U+FFFD; --encoding utf-8, or "
    "--for-players, writes them in UTF-8.";
inline constexpr char kMarkWithoutHeaderNote[] =
    "LRC files start with a byte-order mark and no header, so FFmpeg and mpv lose their first "
    "lyric line; a header (--name-format, --artist, --title, --album, --by), or --for-players, "
    "puts a tag line first.";

}  // namespace cantrel
