/*
 * Converts one song from its karaoke file to prepared export files and a report. The lyrics are
 * loaded and matched, the tags shifted if asked, and each requested format is then encoded and
 * written to a file handed to the caller through `prepared`. A load problem or a failed write ends
 * the song at once, while an output that is already there and must be kept only skips that one.
 */
#include "document/song_conversion.h"

#include "core/match_rating.h"
#include "document/export_encoding.h"
#include "document/lrc_export.h"
#include "document/lyrics_loading.h"
#include "document/snc_export.h"
#include "document/tag_offset.h"
#include "platform/unicode_text.h"

namespace cantrel {

const char* OutcomeName(SongOutcome outcome) {
    switch (outcome) {
        case SongOutcome::kConverted:
            return "converted";
        case SongOutcome::kSkipped:
            return "skipped";
        case SongOutcome::kNoLyrics:
            return "no lyrics";
        case SongOutcome::kTooShort:
            return "too short";
        case SongOutcome::kUnreadable:
            return "unreadable";
        case SongOutcome::kWriteFailed:
            return "write failed";
    }
    return "unknown";
}

bool IsFailure(SongOutcome outcome) {
    return outcome != SongOutcome::kConverted && outcome != SongOutcome::kSkipped;
}

namespace {

// A buffer kept for the next song may hold this much; an unusually long song
// gives its memory back.
constexpr std::size_t kLargestKeptBuffer = 1 << 20;

}  // namespace

SongReport ConvertSong(const ConversionRequest& request, const DocumentSettings& settings,
                       std::vector<PreparedFile>& prepared) {
    SongReport report;
    report.kasPath = request.kasPath;

    std::string error;
    WindowState state;
    state.KasPath = request.kasPath;
    std::optional<Message> problem = LoadLyrics(state, settings);
    // Copied before the problem check, so the report of a failed load still carries the path and
    // line count.
    report.lyricsPath = state.LyricsPath;
    report.lines = state.LineCount;
    if (problem) {
        report.message = problem->text;
        // The reason is told by the message's text, so any wording other than these two constants
        // counts as unreadable.
        report.outcome = problem->text == kNoLyricsMessage   ? SongOutcome::kNoLyrics
                         : problem->text == kTooShortMessage ? SongOutcome::kTooShort
                                                             : SongOutcome::kUnreadable;
        return report;
    }
    report.misses = state.MissCount;
    report.ratio = MatchRatio(state.MissCount, state.LineCount);
    report.matched = true;
    report.match = state.MatchLabel;
    report.verdict = state.VerdictLabel;
    report.unmatched = std::move(state.Unmatched);
    // Shifted once, before the loop, so every output gets the same times.
    if (request.offsetSeconds) {
        ShiftTags(state.LyricsText, *request.offsetSeconds);
    }

    const TextCodec& codec = ExportCodec(state, settings);
    for (const auto& [format, target] : request.outputs) {
        PreparedFile file;
        if (!file.Begin(target, error, !request.overwrite, request.outputsAbsent)) {
            if (file.KeptExisting()) {
                report.skipped.push_back(target);
                continue;
            }
            report.outcome = SongOutcome::kWriteFailed;
            report.message = error;
            return report;
        }
        // One buffer a thread: a batch encodes thousands of songs in a row.
        thread_local std::string bytes;
        bool built = format == ExportFormat::kLrc
                         ? BuildLrcBytes(state.LyricsText, codec, bytes, error)
                         : BuildSncBytes(state.LyricsText, codec, bytes, error);
        // The steps stop at the first failure, whose reason is left in `error`. Files prepared for
        // earlier outputs stay in `prepared`.
        if (!built || !file.Append(bytes, error) || !file.Finish(false, error)) {
            report.outcome = SongOutcome::kWriteFailed;
            report.message = error;
            return report;
        }
        // Clearing a string need not free its memory; swapping it with an empty one does.
        if (bytes.capacity() > kLargestKeptBuffer) {
            std::string().swap(bytes);
        }
        prepared.push_back(std::move(file));
        report.written.push_back(target);
    }
    // One written file is enough for converted: with two outputs and one kept, the song is
    // converted; with both kept, skipped. A request without outputs counts as converted too.
    report.outcome = report.written.empty() && !request.outputs.empty() ? SongOutcome::kSkipped
                                                                        : SongOutcome::kConverted;
    return report;
}

}  // namespace cantrel
