#include "document/lyrics_loading.h"

#include "document/lyrics_text.h"
#include "document/match_tags.h"
#include "platform/files.h"
#include "platform/special_files.h"

namespace cantrel {

std::optional<Message> LoadLyrics(SongState& state, const DocumentSettings& settings) {
    if (state.KasPath.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> lyricsPath = LyricsPathFor(state.KasPath);
    state.LyricsPath = lyricsPath.value_or(std::string());
    // One buffer a thread: a batch reads thousands of songs in a row. An
    // unusually long song gives its memory back once decoded.
    thread_local std::string bytes;
    const Result<ExistingFileRead> read =
        lyricsPath ? ReadExistingFile(*lyricsPath, bytes, kMaxLyricsBytes)
                   : ExistingFileRead::kMissing;
    if (!read) {
        return Message{"Error", read.Message(), Problem::kLyricsUnreadable};
    }
    if (read.Value() == ExistingFileRead::kMissing) {
        return Message{"Error", kNoLyricsMessage, Problem::kNoLyrics};
    }
    const MarkOnly nothing = HoldsOnlyAMark(bytes);
    DecodedText decoded = DecodeSongText(bytes, settings.codePage);
    if (bytes.capacity() > (1 << 20)) {
        std::string().swap(bytes);
    }
    LyricsLines lines = CollectLyricLines(decoded.text);
    std::u16string().swap(decoded.text);

    state.LyricsText = std::move(lines.text);
    state.LyricsAreUtf8 = decoded.utf8;
    state.LineCount = lines.count;
    state.LinesLabel = std::to_string(lines.count) + " Lines";
    if (lines.count <= 1) {
        // The window shows one message for all of these; the command line
        // names the cause.
        return Message{"Error", kTooShortMessage,
                       nothing == MarkOnly::kEmpty      ? Problem::kEmptyLyrics
                       : nothing == MarkOnly::kMarkOnly ? Problem::kMarkOnlyLyrics
                                                        : Problem::kTooShort};
    }
    std::optional<Message> problem = MatchTags(state, settings);
    state.Caption = std::string(kProgramCaption) + " - " + state.KasPath;
    state.EditingEnabled = true;
    return problem;
}

std::string ExplainLoadProblem(const Message& message, const SongState& state) {
    const std::string lyrics = "\"" + state.LyricsPath + "\"";
    switch (message.problem) {
        case Problem::kNoLyrics:
            // The window's sentence stays; what follows says what is there
            // when it is something other than a file (a folder, a pipe).
            if (const std::optional<std::string> what = DescribeSpecialFile(state.LyricsPath)) {
                return message.text + " " + lyrics + " is " + *what + ", not a lyrics file.";
            }
            return message.text + " Looked for " + lyrics + ".";
        case Problem::kLyricsUnreadable:
            // A socket cannot even be opened; the system's reason for that
            // ("No such device or address") would hide what is there.
            if (const std::optional<std::string> what = DescribeSpecialFile(state.LyricsPath)) {
                return "Cannot read " + lyrics + ": it is " + *what + ", not a lyrics file.";
            }
            return message.text;
        case Problem::kTooShort:
            return message.text + " The lyrics file " + lyrics + " holds " +
                   std::to_string(state.LineCount) + (state.LineCount == 1 ? " line." : " lines.");
        case Problem::kEmptyLyrics:
            return "The lyrics file " + lyrics + " is empty.";
        case Problem::kMarkOnlyLyrics:
            return "The lyrics file " + lyrics + " holds only a byte-order mark, no lines.";
        default:
            return message.text;
    }
}

}  // namespace cantrel
