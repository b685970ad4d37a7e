/*
 * Derives one song's export style from the run's choices and the song's file name. HeaderFromName
 * reads the name and merges the given header into the result, then StyleForSong fills a header
 * that is still empty. That order lets a song whose name does not fit still receive the program's
 * line when headerAlways is set.
 */
#include "document/export_choices.h"

#include "document/lrc_export.h"
#include "platform/path_text.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

std::string_view NameWithoutExtension(std::string_view path) {
    // Only the last extension goes: "a.b.kas" gives "a.b", while ".kas" stays whole because its
    // only dot comes first.
    std::string_view name = NameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

void Fill(std::string& field, const std::string& given) {
    if (!given.empty()) {
        field = given;
    }
}

// The song's style with the header its name gives (see StyleForSong).
SongStyle HeaderFromName(const ExportChoices& choices, std::string_view songPath) {
    SongStyle song{choices.style, false};
    if (!choices.nameFormat) {
        return song;
    }
    std::string_view name = NameWithoutExtension(songPath);
    std::string decoded;
    // A name that is already valid UTF-8 skips the code page. `name` then views `decoded`, which
    // must therefore outlive it.
    if (!IsValidUtf8(name) && choices.nameCodePage) {
        decoded = ToUtf8(choices.nameCodePage->Decode(name));
        name = decoded;
    }
    std::optional<LrcHeader> fromName;
    // A name the code page cannot read either (a byte it leaves undefined)
    // would put U+FFFD where the user's letter was.
    if (IsValidUtf8(name) && decoded.find("\xEF\xBF\xBD") == std::string::npos) {
        fromName = choices.nameFormat->Read(name);
    }
    if (!fromName || FindHeaderBreaker(fromName->artist) || FindHeaderBreaker(fromName->title) ||
        FindHeaderBreaker(fromName->album)) {
        // This also drops the header lines given for every song.
        song.style.header = {};
        song.nameMisfit = true;
        return song;
    }
    const LrcHeader& given = choices.style.header;
    Fill(fromName->artist, given.artist);
    Fill(fromName->title, given.title);
    Fill(fromName->album, given.album);
    Fill(fromName->by, given.by);
    song.style.header = std::move(*fromName);
    return song;
}

}  // namespace

SongStyle StyleForSong(const ExportChoices& choices, std::string_view songPath) {
    SongStyle song = HeaderFromName(choices, songPath);
    if (choices.headerAlways && song.style.header.Empty()) {
        song.style.header.by = kProgramByLine;
    }
    return song;
}

}  // namespace cantrel
