/*
 * Checks a command's input file and loads it into a SongState; a failure is written to the given
 * stream and returned as false. A karaoke file is opened once as a test, then left to LoadLyrics,
 * while an LRC file is read, decoded and given uniform line ends here.
 */
#include "cli/song_input.h"

#include "document/lyrics_loading.h"
#include "document/lyrics_text.h"
#include "platform/files.h"
#include "platform/kas_file_source.h"
#include "platform/path_text.h"

namespace cantrel {

namespace {}  // namespace

void ReportMessage(const Message& message, std::ostream& err) {
    err << message.title << ": " << message.text << "\n";
}

bool HasLrcExtension(const std::string& path) {
    return ExtensionOf(path) == ".lrc";
}

bool HasKasExtension(const std::string& path) {
    return ExtensionOf(path) == ".kas";
}

bool IsAcceptedInput(const std::string& path, bool lrcAllowed, std::ostream& err) {
    if (HasKasExtension(path) || (lrcAllowed && HasLrcExtension(path))) {
        return true;
    }
    err << "Error: \"" << path << "\" is not a karaoke file: the input must end in .kas"
        << (lrcAllowed ? " (or .lrc)" : "") << ". Nothing was written.\n";
    return false;
}

bool LoadSongFromKas(const std::string& kasPath, SongState& state, const DocumentSettings& settings,
                     std::ostream& err) {
    // Check the karaoke file first, so a mistyped path is reported as such
    // rather than as missing lyrics.
    if (const auto opened = KasFileSource::Open(kasPath); !opened) {
        ReportMessage({"Error", opened.Message()}, err);
        return false;
    }
    // LoadLyrics is handed no path of its own, so this must be set before the call.
    state.KasPath = kasPath;
    std::optional<Message> problem = LoadLyrics(state, settings);
    if (problem) {
        ReportMessage({problem->title, ExplainLoadProblem(*problem, state)}, err);
        return false;
    }
    return true;
}

bool LoadSongFromLrc(const std::string& lrcPath, SongState& state, const DocumentSettings& settings,
                     std::ostream& err) {
    // `state` is changed only after the read has succeeded, so a failed one leaves it as it was.
    Result<std::string> read = ReadWholeFile(lrcPath, kMaxLrcBytes);
    if (!read) {
        ReportMessage({"Error", read.Message()}, err);
        return false;
    }
    std::string bytes = read.Take();
    DecodedText decoded = DecodeSongText(bytes, settings.codePage);
    // Frees the raw bytes before the line ends are normalised, so a large file is not held through
    // that step; clear() could keep the memory.
    std::string().swap(bytes);
    state.LyricsText = NormalizeLineEnds(decoded.text);
    state.LyricsAreUtf8 = decoded.utf8;
    return true;
}

}  // namespace cantrel
