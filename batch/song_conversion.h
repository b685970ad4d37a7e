#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/unmatched_list.h"
#include "document/document_settings.h"
#include "document/export_choices.h"
#include "document/export_encoding.h"
#include "document/output_guard.h"
#include "platform/disk_flush.h"
#include "platform/prepared_file.h"

namespace cantrel {

// How one song of a batch ended.
// Cannot encode: the chosen encoding cannot hold a character of the song's
// text or header, so nothing of it was written.
enum class SongOutcome {
    kConverted,
    kSkipped,
    kNoLyrics,
    kTooShort,
    kUnreadable,
    kWriteFailed,
    kCannotEncode,
};

const char* OutcomeName(SongOutcome outcome);
// Converted and skipped are what the user asked for; the rest need a look.
bool IsFailure(SongOutcome outcome);

struct ConversionRequest {
    std::string kasPath;
    std::vector<std::pair<ExportFormat, std::string>> outputs;  // format and target path
    bool overwrite = false;  // otherwise an existing output is left alone
    // The caller saw none of the outputs moments ago (one listing of a
    // folder is cheaper than a look at every file); one made meanwhile is
    // still found when the output takes its name.
    bool outputsAbsent = false;
    // That listing showed no temporary a killed run left beside them.
    bool noStaleTemporaries = false;
};

// Everything a report says about one song.
struct SongReport {
    std::string kasPath;
    std::string lyricsPath;
    std::int64_t lines = 0;
    std::int64_t misses = 0;
    double ratio = 0.0;  // share of lines matched; meaningful once matched
    bool matched = false;
    std::string match;        // "95.0% Match"
    std::string verdict;      // "High Match"
    UnmatchedList unmatched;  // rendered only when a report is written
    SongOutcome outcome = SongOutcome::kConverted;
    std::string message;  // why it failed
    std::vector<std::string> written;
    // Takes `path` off the outputs written (it did not take its place).
    void Unwrite(const std::string& path);
    std::vector<std::string> skipped;  // outputs that existed and were kept
    // The LRC output starts with a line players do not take for a timed file.
    bool lrcStartsUntimed = false;
    // The file name did not fit the name format, so no header was written
    // (but the program's line, with `headerAlways`).
    bool nameMisfit = false;
    bool headerAlways = false;
    // The LRC output holds a character beyond ASCII in an encoding other
    // than UTF-8, which most readers take for UTF-8.
    bool lrcNotUtf8 = false;
    // The LRC output starts with a byte-order mark and no header: FFmpeg and
    // mpv lose its first lyric line.
    bool lrcMarkWithoutHeader = false;
    // With a placement asked for: the unmatched timings put in front of
    // lines, and the lines tagged after that (the rating stays the pass's).
    bool placementAsked = false;
    std::int64_t placed = 0;
    std::int64_t taggedLines = 0;
};

// Loads, matches, changes and writes one song exactly as the window would.
// Outputs are prepared complete but not yet in place: the caller commits
// them (those that replace files once their file system is flushed) and
// reports any failure to commit. On file systems that `flusher` cannot
// flush whole, each output is flushed as it is written.
SongReport ConvertSong(const ConversionRequest& request, const DocumentSettings& settings,
                       const ExportChoices& choices, DiskFlusher& flusher,
                       std::vector<PreparedFile>& prepared);

}  // namespace cantrel
