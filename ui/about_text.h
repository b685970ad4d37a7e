#pragma once

namespace cantrel {

// Shown as the About label's tooltip and in its message box.
inline constexpr char kAboutText[] =
    "Cantrel V1.0 (version " CANTREL_VERSION
    ")\n\n"
    "Turns a karaoke file's timings into time-tagged lyrics. Open a .KAS karaoke file: "
    "Cantrel reads the lyrics file beside it, matches each timing record to a lyric line, "
    "writes [mm:ss.xx] tags in front of the lines and shows how well they matched. Correct "
    "and clean up the text, then export it as LRC or SNC lyrics.";

}  // namespace cantrel
