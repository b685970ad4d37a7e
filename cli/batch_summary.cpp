/*
 * Gathers the reports of a batch one song at a time and prints the closing summary from them. Add
 * folds each report into running totals and short lists of names, and Print only reads what Add
 * has gathered, so it belongs after the last song. The lists stop growing at a fixed length while
 * their totals go on counting, which bounds the memory and the output however large the batch is.
 */
#include "cli/batch_summary.h"

#include <algorithm>

#include "cli/batch_report.h"
#include "cli/lrc_reader_notes.h"
#include "platform/path_text.h"

namespace cantrel {

namespace {

// "Cannot encode" is counted only where a song met it: the line stays as it
// was for the runs that choose no encoding.
constexpr SongOutcome kOutcomes[] = {SongOutcome::kConverted,   SongOutcome::kSkipped,
                                     SongOutcome::kNoLyrics,    SongOutcome::kTooShort,
                                     SongOutcome::kUnreadable,  SongOutcome::kWriteFailed,
                                     SongOutcome::kCannotEncode};

// `total` counts everything met, `items` holds only the entries kept. With 23 skipped outputs and
// 20 kept, the 20 are printed and then "... and 3 more". The comparison before the subtraction
// keeps the unsigned difference from wrapping round.
void PrintList(std::ostream& out, const char* heading, const std::vector<std::string>& items,
               std::size_t total) {
    if (total == 0) {
        return;
    }
    out << heading << "\n";
    for (const std::string& item : items) {
        out << "  " << item << "\n";
    }
    if (total > items.size()) {
        out << "  ... and " << total - items.size() << " more\n";
    }
}

}  // namespace

void BatchSummary::Add(const SongReport& song) {
    ++songs_;
    // The outcome's number is the index, so counts_ needs a slot for each SongOutcome value. A new
    // outcome needs a larger array here and an entry in kOutcomes, or Print leaves it out.
    ++counts_[static_cast<std::size_t>(song.outcome)];
    for (const std::string& path : song.skipped) {
        if (skipped_.size() < kListed) {
            skipped_.push_back(path);
        }
        // Counts outputs, not songs: a song that kept two existing files adds two.
        ++skippedTotal_;
    }
    for (const std::string& path : song.written) {
        // This is the "of N" in the LRC notes Print writes, so it counts the files written with
        // that extension and not the songs converted.
        lrcWritten_ += ExtensionOf(path) == ".lrc" ? 1 : 0;
    }
    lrcStartsUntimed_ += song.lrcStartsUntimed ? 1 : 0;
    lrcNotUtf8_ += song.lrcNotUtf8 ? 1 : 0;
    lrcMarkWithoutHeader_ += song.lrcMarkWithoutHeader ? 1 : 0;
    // Once one song sets this it stays set, and it picks the heading for the whole list of
    // misfits.
    headerAlways_ = headerAlways_ || song.headerAlways;
    if (song.placementAsked) {
        placementAsked_ = true;
        placed_ += song.placed;
        taggedLines_ += song.taggedLines;
        matchedLines_ += song.lines;
    }
    if (song.nameMisfit) {
        if (misfits_.size() < kListed) {
            misfits_.push_back(song.kasPath);
        }
        ++misfitTotal_;
    }
    if (IsFailure(song.outcome)) {
        if (failed_.size() < kListed) {
            failed_.push_back(song.kasPath + ": " + OutcomeName(song.outcome) + ": " +
                              song.message);
        }
        ++failedTotal_;
    }
    if (song.matched) {
        // Kept sorted, worst first; a tie goes after the songs already there.
        const double percent = PercentOf(song);
        if (worst_.size() < kWorst || percent < worst_.back().percent) {
            // The first entry with a larger percentage marks the place. With 50, 70 and 80 listed,
            // a song at 70 goes between 70 and 80. Once the list is full, a song equal to the last
            // entry is not inserted, and a lower one pushes the last entry out.
            auto place = std::upper_bound(
                worst_.begin(), worst_.end(), percent,
                [](double value, const Worst& listed) { return value < listed.percent; });
            worst_.insert(place, {percent, song.match, song.verdict, song.kasPath});
            if (worst_.size() > kWorst) {
                worst_.pop_back();
            }
        }
    }
}

bool BatchSummary::AnyFailed() const {
    return failedTotal_ > 0;
}

void BatchSummary::Print(std::ostream& out, std::ostream& err) const {
    out << songs_ << (songs_ == 1 ? " song: " : " songs: ");
    bool first = true;
    for (SongOutcome outcome : kOutcomes) {
        const std::size_t count = counts_[static_cast<std::size_t>(outcome)];
        if (outcome == SongOutcome::kCannotEncode && count == 0) {
            continue;
        }
        out << (first ? "" : ", ") << count << " " << OutcomeName(outcome);
        first = false;
    }
    out << "\n";
    if (placementAsked_) {
        out << "Placed " << placed_ << (placed_ == 1 ? " unmatched timing" : " unmatched timings")
            << " in front of their lines: " << taggedLines_ << " of " << matchedLines_
            << " lines are tagged now (the match figures are the matching pass's own).\n";
    }
    PrintList(out, "Kept (the output exists; --overwrite replaces it):", skipped_, skippedTotal_);
    if (lrcStartsUntimed_ > 0) {
        out << lrcStartsUntimed_ << " of " << lrcWritten_ << " LRC files start with an untagged "
            << "line, which players such as FFmpeg, mpv and Kid3 refuse or take for untimed "
               "lyrics; --remove-untagged, or a header (--name-format, --artist, --title, "
               "--album, --by), puts a tagged line first.\n";
    }
    if (lrcNotUtf8_ > 0) {
        out << lrcNotUtf8_ << " of " << lrcWritten_ << " " << kNotUtf8Note << "\n";
    }
    if (lrcMarkWithoutHeader_ > 0) {
        out << lrcMarkWithoutHeader_ << " of " << lrcWritten_ << " " << kMarkWithoutHeaderNote
            << "\n";
    }
    PrintList(out,
              headerAlways_ ? "Names that do not fit --name-format (written with the header "
                              "[by:Cantrel] alone):"
                            : "Names that do not fit --name-format (written without a header):",
              misfits_, misfitTotal_);
    // Failures alone go to `err`, so they stay apart from the summary when standard output is
    // redirected.
    PrintList(err, "Failed:", failed_, failedTotal_);
    if (!worst_.empty()) {
        out << "Worst matches:\n";
        for (const Worst& song : worst_) {
            out << "  " << song.match << "  " << song.verdict << "  " << song.kas << "\n";
        }
    }
}

}  // namespace cantrel
