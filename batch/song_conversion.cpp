/*
 * Turns one karaoke file and its lyrics into prepared output files and a report of how that went.
 * ConvertSong loads and matches, places unmatched timings if asked, changes the text, checks the
 * targets against the inputs, then encodes each format into a PreparedFile. The report is filled
 * along the way, so an early return still carries what was learnt. Its `written` list is
 * provisional until the caller commits the files and calls Unwrite for those that did not take
 * their place.
 */
#include "batch/song_conversion.h"

#include <algorithm>

#include "core/match_rating.h"
#include "document/export_encoding.h"
#include "document/lrc_export.h"
#include "document/lyrics_loading.h"
#include "document/unmatched_placement.h"
#include "platform/files.h"
#include "platform/path_text.h"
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
        case SongOutcome::kCannotEncode:
            return "cannot encode";
    }
    return "unknown";
}

bool IsFailure(SongOutcome outcome) {
    // Named by exclusion, so an outcome added to the enum counts as a failure unless it is listed
    // here.
    return outcome != SongOutcome::kConverted && outcome != SongOutcome::kSkipped;
}

// The flag is worked out again from what is left: taking the SNC off a pair keeps it, taking the
// LRC off clears it. An empty list clears it too, as none_of is then true.
void SongReport::Unwrite(const std::string& path) {
    std::erase(written, path);
    // Only an LRC file that is there can start with an untagged line.
    if (std::none_of(written.begin(), written.end(),
                     [](const std::string& left) { return ExtensionOf(left) == ".lrc"; })) {
        lrcStartsUntimed = false;
    }
}

namespace {

// A buffer kept for the next song may hold this much; an unusually long song
// gives its memory back.
constexpr std::size_t kLargestKeptBuffer = 1 << 20;

// Several load problems share one outcome; the report's message, made from the problem itself,
// keeps them apart.
SongOutcome OutcomeOf(Problem problem) {
    switch (problem) {
        case Problem::kNoLyrics:
            return SongOutcome::kNoLyrics;
        case Problem::kTooShort:
        case Problem::kEmptyLyrics:
        case Problem::kMarkOnlyLyrics:
            return SongOutcome::kTooShort;
        default:
            return SongOutcome::kUnreadable;
    }
}

}  // namespace

// `prepared` should come in empty, because a failure in the output loop clears all of it. An
// exception can leave it partly filled, so the caller must clear it then.
SongReport ConvertSong(const ConversionRequest& request, const DocumentSettings& settings,
                       const ExportChoices& choices, DiskFlusher& flusher,
                       std::vector<PreparedFile>& prepared) {
    SongReport report;
    report.kasPath = request.kasPath;

    std::string error;
    SongState state;
    state.KasPath = request.kasPath;
    std::optional<Message> problem = LoadLyrics(state, settings);
    // Copied before the problem is looked at, so that a song that failed to load still reports its
    // lyrics path and line count.
    report.lyricsPath = state.LyricsPath;
    report.lines = state.LineCount;
    if (problem) {
        report.message = ExplainLoadProblem(*problem, state);
        report.outcome = OutcomeOf(problem->problem);
        return report;
    }
    // Taken before PlaceUnmatched is given the state, so the rating describes the matching pass
    // and not the placement.
    report.misses = state.MissCount;
    report.ratio = MatchRatio(state.MissCount, state.LineCount);
    report.matched = true;
    report.match = state.MatchLabel;
    report.verdict = state.VerdictLabel;
    if (choices.placement != PlacementLevel::kNone) {
        report.placementAsked = true;
        const Placement placement = PlaceUnmatched(state, choices.placement);
        report.placed = static_cast<std::int64_t>(placement.placed.size());
        report.taggedLines = placement.taggedLines;
    }
    // `state` is still used for the export below, but its unmatched list has been moved from and
    // must not be relied on there.
    report.unmatched = std::move(state.Unmatched);
    if (std::optional<std::string> refusal = ApplyTextChanges(state.LyricsText, choices.changes)) {
        report.outcome = SongOutcome::kWriteFailed;
        report.message = std::move(*refusal);
        return report;
    }
    // An output name may lead, through a link, to the song's own files; a
    // listing that showed no output there settles it without a look.
    if (!request.outputsAbsent) {
        // Every target is checked before the first is begun, so a clash on the second output also
        // stops the first.
        for (const auto& output : request.outputs) {
            if (IsOneOfTheInputs(output.second, {request.kasPath, state.LyricsPath})) {
                report.outcome = SongOutcome::kWriteFailed;
                report.message = WritesOverAnInput(output.second) + " Nothing was written.";
                return report;
            }
        }
    }
    const SongStyle song = StyleForSong(choices, request.kasPath);
    report.nameMisfit = song.nameMisfit;
    report.headerAlways = choices.headerAlways;

    WriteOptions options;
    options.existing =
        request.overwrite ? ExistingTarget::kReplace : ExistingTarget::kKeepUnlessEmpty;
    options.knownAbsent = request.outputsAbsent;
    options.noStaleTemporaries = request.noStaleTemporaries;
    options.flusher = &flusher;
    // A song is written whole or not at all: the outputs prepared before a
    // later one fails go with it, so that "Nothing was written" holds and an
    // existing LRC is not replaced beside a refused SNC.
    auto failed = [&](SongOutcome outcome, std::string message) {
        // `skipped` is left alone, since those files were kept whatever becomes of the song: with
        // an existing LRC and an SNC that cannot be encoded, the LRC is still listed. `report` is
        // moved from here, so the result must be returned at once.
        prepared.clear();
        report.written.clear();
        report.lrcStartsUntimed = report.lrcNotUtf8 = report.lrcMarkWithoutHeader = false;
        report.outcome = outcome;
        report.message = std::move(message);
        return std::move(report);  // a song's unmatched list may be long
    };
    for (const auto& [format, target] : request.outputs) {
        PreparedFile file;
        if (const Status begun = file.Begin(target, options); !begun) {
            return failed(SongOutcome::kWriteFailed, begun.Message());
        }
        // Keeping an existing file is no error: Begin succeeds, and the song goes on to its next
        // format.
        if (file.KeptExisting()) {
            report.skipped.push_back(target);
            continue;
        }
        // One buffer a thread: a batch encodes thousands of songs in a row.
        thread_local std::string bytes;
        if (!BuildExportBytes(state, format, settings, bytes, error, song.style)) {
            return failed(
                IsUnencodable(error) ? SongOutcome::kCannotEncode : SongOutcome::kWriteFailed,
                error);
        }
        Status written = file.Append(bytes);
        // Finish runs only after a good Append; otherwise the first failure is the one reported.
        written = written ? file.Finish() : written;
        if (!written) {
            return failed(SongOutcome::kWriteFailed, written.Message());
        }
        if (format == ExportFormat::kLrc) {
            const TextCodec& codec = song.style.lrcEncoding
                                         ? *song.style.lrcEncoding
                                         : ExportCodec(state, settings, song.style);
            // Codecs are compared by address, so Utf8Codec must return the same object each time.
            // In another codec the byte 0xE9 sets the flag (0xE9 & 0x80 is 0x80), while 0x41 gives
            // 0 and does not. This reads `bytes`, so it has to come before the buffer is given
            // back.
            report.lrcNotUtf8 =
                report.lrcNotUtf8 ||
                (&codec != &Utf8Codec() &&
                 std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }));
            report.lrcMarkWithoutHeader = report.lrcMarkWithoutHeader ||
                                          (song.style.byteOrderMark && song.style.header.Empty());
        }
        if (bytes.capacity() > kLargestKeptBuffer) {
            // Swapping with an empty string frees the memory; clear() would normally keep the
            // capacity.
            std::string().swap(bytes);
        }
        prepared.push_back(std::move(file));
        report.written.push_back(target);
        if (format == ExportFormat::kLrc && !LrcStartsTimed(state.LyricsText, song.style.header)) {
            report.lrcStartsUntimed = true;
        }
    }
    // Skipped means that outputs were asked for and all were kept. With one of two kept, the song
    // is converted and the other file is listed in `skipped`. CommitSong may still turn converted
    // into skipped or failed.
    report.outcome = report.written.empty() && !request.outputs.empty() ? SongOutcome::kSkipped
                                                                        : SongOutcome::kConverted;
    return report;
}

}  // namespace cantrel
