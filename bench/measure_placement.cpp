// How well the placement pass places what the matching pass left unmatched,
// on generated songs whose every record's true line is known. Each song goes
// through the matching pass as the program runs it; each unmatched timing is
// traced back to its record by its tag's time and its syllable, and each
// suggestion is checked against that record's true line.
//
// Usage: measure_placement [--songs N] [--seed S] [--long N] [--lines MIN-MAX]
//                          [--mix NAME=RATE]... [--dump K] [--dump-missed K] [--dump-kind KIND]
//                          [--dump-tagged K]
// --dump prints K wrong sure placements with the lines around them;
// --dump-missed K timings whose true line is free but got no sure placement;
// --dump-tagged K timings whose true line the matching pass tagged already;
// --dump-kind KIND limits all three dumps to records of that noise ("clean",
// "other line"...).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/kas_records.h"
#include "core/matching_pass.h"
#include "core/placement.h"
#include "core/time_tag.h"
#include "placement_songs.h"

namespace {

using cantrel::Confidence;
using cantrel::PlacementSuggestion;
using cantrel::UnmatchedTiming;
using cantrel::bench::LineShape;
using cantrel::bench::NoiseKind;
using cantrel::bench::NoiseMix;
using cantrel::bench::PlacementSong;

// What became of the unmatched timings of one kind of record.
struct Row {
    std::int64_t records = 0;  // in the songs, matched or not
    std::int64_t unmatched = 0;
    std::int64_t lineTagged = 0;           // its true line tagged by the matching pass already
    std::int64_t lineTaggedSureRight = 0;  // of those, placed sure beside that tag
    // Each unmatched timing of a row lands in exactly one of these five counters, so together they
    // add up to `unmatched`. The two "lineTagged" counters above cut across them and must not be
    // added in.
    std::int64_t sureRight = 0;
    std::int64_t sureWrong = 0;
    std::int64_t maybeRight = 0;
    std::int64_t maybeWrong = 0;
    std::int64_t none = 0;
};

// Sums over all the songs of a run. One timing can count in its kind's row, in its line's shape
// row and in the chorus row at once, so only rows of the same array may be added together.
struct Totals {
    std::int64_t songs = 0;
    std::int64_t lines = 0;
    std::int64_t records = 0;
    std::int64_t linesWithoutRecord = 0;
    std::int64_t songsWithRepeatedTimes = 0;
    std::int64_t linesTagged = 0;
    std::int64_t linesTaggedWrongly = 0;  // by the matching pass, with another line's record
    std::int64_t untaggedWithRecord = 0;
    std::int64_t timings = 0;
    std::int64_t timingsUntraced = 0;  // no record has this time and syllable
    std::int64_t suggestionsOnTaggedLines = 0;
    std::int64_t suggestionsOutOfRange = 0;
    std::int64_t linesSuggestedTwice = 0;  // a line given two timings: never meant to be
    std::array<Row, cantrel::bench::kNoiseKindCount> byKind{};
    std::array<Row, cantrel::bench::kLineShapeCount> byShape{};
    Row chorus;
    // Why a sure placement was wrong.
    std::int64_t wrongStray = 0;
    // The causes are tried from the stray down to the same gap and the first that holds is
    // counted, so a wrong sure placement adds to exactly one of the four.
    std::int64_t wrongLineTagged = 0;  // the true line was tagged already
    std::int64_t wrongOtherGap = 0;    // a tagged line lies between true and suggested line
    std::int64_t wrongSameGap = 0;
    std::int64_t wrongSameGapSameLetters = 0;  // of those, both lines open with the same letters
    // Why the timing of a free (untagged) true line got no sure placement.
    std::int64_t missedNotBracketed = 0;  // the tags around its line do not bracket its time
    // Tested before the bracket: a syllable without letters whose time also falls outside the tags
    // around its line counts here and nowhere else.
    std::int64_t missedNoLetters = 0;     // its syllable holds no letter or digit
    std::int64_t missedMaybe = 0;
    std::int64_t missedElsewhere = 0;  // placed sure, on another line
    std::int64_t missedNone = 0;
};

// The defaults apply to whatever the command line leaves out. `Measurer` keeps a reference to
// this, so it has to outlive the measurer.
struct Options {
    std::int64_t songs = 2000;
    std::uint32_t seed = 1;
    std::int64_t longSongs = 5;
    std::size_t longLines = 400;
    std::size_t minLines = 20;
    std::size_t maxLines = 120;
    // The three dump limits hold for the whole run, not for a song; 0 prints nothing.
    int dump = 0;
    int dumpMissed = 0;
    int dumpTagged = 0;
    std::string dumpKind;  // dump only records of this kind of noise
    NoiseMix mix;
};

// Encodes each UTF-16 unit on its own and joins no surrogate pairs, so it suits only text without
// characters beyond U+FFFF.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, the upper five bits and then the lower six; the shift binds before the
            // `|`. For U+00E9 that is 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes of four, six and six bits: U+2019 becomes 0xE2, 0x80, 0x99.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A timing's identity: its tag's time and its two syllable characters, all of
// which lie below 256 in these songs.
std::optional<std::uint64_t> KeyOf(std::int64_t hundredths, std::u16string_view syllable) {
    // A character above 0xFF would spill into the bits of its neighbour and a negative time would
    // wrap to a huge one, either of which could equal another timing's key. No key is given
    // instead.
    if (syllable.size() != 2 || syllable[0] > 0xFF || syllable[1] > 0xFF || hundredths < 0) {
        return std::nullopt;
    }
    // Time from bit 16 up, the first character in bits 8 to 15, the second in bits 0 to 7. A time
    // of 1234 hundredths with "Hi" gives 0x4D2, 0x48 and 0x69 side by side: 0x4D24869.
    return static_cast<std::uint64_t>(hundredths) << 16 | std::uint64_t{syllable[0]} << 8 |
           syllable[1];
}

// The lines are views into the caller's text, which must stay alive and unchanged while they are
// used. Blank lines are kept, so entry k is line k + 1 of the text: "a", CR LF, CR LF, "b" gives
// "a", "" and "b".
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string_view::npos;
         at = text.find(u"\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    // Text after the last CR LF is a line too, but a text that ends in CR LF gets no empty line
    // added at its end.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// ASCII letters and digits, and the Latin-1 letters from 0xC0 up; 0xD7 and 0xF7 are left out
// because they are the multiplication and division signs, which sit among the letters.
bool IsLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

// A line's first two letters or digits, case aside (in Latin-1 a capital
// lies 32 below its small letter, as in ASCII).
std::u16string FirstLetters(std::u16string_view line) {
    std::u16string letters;
    for (char16_t c : line) {
        if (letters.size() < 2 && IsLetterOrDigit(c)) {
            // Capitals end at 0xDE, since 0xDF is a small letter with no capital 32 below it. The
            // sign at 0xD7 lies inside that range but was turned away by `IsLetterOrDigit`. A line
            // such as "'Til dawn" gives "ti"; a line with fewer than two letters gives a shorter
            // string.
            letters += (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE) ? c + 32 : c;
        }
    }
    return letters;
}

std::string TagText(std::int64_t hundredths) {
    return Utf8(cantrel::FormatTimeTag(static_cast<double>(hundredths) / 100.0));
}

// The largest index there is, which no record can have, so it can stand in the index lists for
// "not traced".
constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

// One song after both passes, with each tag and each unmatched timing traced
// back to the record it came from.
struct SongRun {
    std::uint32_t seed = 0;
    PlacementSong song;
    std::u16string text;  // as the matching pass left it
    // Views into `text`: once they are cut, `text` must not change, nor may the whole struct be
    // moved or copied, as the views would still point at the old string.
    std::vector<std::u16string_view> lines;
    std::vector<std::size_t> tagRecord;  // per line: the record its tag came from
    std::vector<UnmatchedTiming> timings;
    std::vector<std::size_t> timingRecord;                 // per timing
    // Points into `suggestions`, and is null for a timing without one. Adding to `suggestions`
    // after these are set could leave them dangling.
    std::vector<const PlacementSuggestion*> suggestionOf;  // per timing
    std::vector<PlacementSuggestion> suggestions;

    // Takes a line number from 1 to the number of lines. The second test catches a tag whose time
    // belongs to no record: it has no entry in `tagRecord`, but the line is tagged all the same.
    bool Tagged(std::int64_t line) const {
        return tagRecord[static_cast<std::size_t>(line - 1)] != kNoRecord ||
               cantrel::ReadWellFormedTag(lines[static_cast<std::size_t>(line - 1)]).has_value();
    }
};

// Takes one generated song at a time through both passes and adds what became of its timings to
// totals shared by all songs. `Print` works its figures out from those totals, so it belongs after
// the last call of `Song`.
class Measurer {
  public:
    explicit Measurer(const Options& options) : options_(options) {}

    // Counts what the song truly holds, indexes its records, runs both passes, traces tags and
    // then timings back to records, and last judges each traced timing against the truth. Each
    // stage reads what the one before left in `run`, so their order matters.
    void Song(std::size_t lineCount, std::uint32_t seed) {
        SongRun run;
        run.seed = seed;
        run.song = cantrel::bench::MakePlacementSong(lineCount, seed, options_.mix);
        const PlacementSong& song = run.song;
        ++totals_.songs;
        totals_.lines += static_cast<std::int64_t>(lineCount);
        totals_.records += static_cast<std::int64_t>(song.records.size());
        for (const auto& record : song.records) {
            ++totals_.byKind[static_cast<std::size_t>(record.kind)].records;
            if (record.line > 0) {
                const auto& line = song.lines[static_cast<std::size_t>(record.line - 1)];
                ++totals_.byShape[static_cast<std::size_t>(line.shape)].records;
                totals_.chorus.records += line.chorus ? 1 : 0;
            }
        }
        for (const auto& line : song.lines) {
            totals_.linesWithoutRecord += line.hasRecord ? 0 : 1;
        }
        if (!song.uniqueTimes) {
            ++totals_.songsWithRepeatedTimes;
        }

        // Every record by its tag's time and syllable, and by its time alone,
        // which is what a tag in the text tells.
        std::unordered_map<std::uint64_t, std::size_t> byKey;
        std::unordered_map<std::int64_t, std::size_t> byTime;
        for (std::size_t r = 0; r < song.records.size(); ++r) {
            // A record is four bytes, so record r starts at 4 * r. This needs `song.records` to
            // list the records in the same order as the bytes.
            const auto record = cantrel::KasRecord::FromBytes(song.kas.data() + 4 * r);
            // Rounded, not cut off, because a time in seconds is seldom exact in binary: 0.29 *
            // 100.0 comes out just below 29 and would be cut to 28. The whole number can then
            // serve as a key.
            const auto hundredths = std::llround(record.Seconds() * 100.0);
            // `emplace` keeps the first record of a key, here and in `byTime`. Where two records
            // share a time, a tag with that time is traced to the earlier one, whichever it came
            // from. `KeyOf` is read unchecked, so each decoded syllable must be two characters
            // below 256.
            byKey.emplace(
                *KeyOf(hundredths, cantrel::bench::DecodeSyllable(record.SyllableBytes())), r);
            byTime.emplace(hundredths, r);
        }

        cantrel::KasBytesSource source(song.kas);
        cantrel::MatchOutcome outcome =
            cantrel::RunMatchingPass(song.text, source, cantrel::bench::DecodeSyllable);
        run.timings = cantrel::DistinctTimings(outcome.unmatched);
        run.suggestions = cantrel::SuggestPlacements(outcome.text, run.timings);
        // Moved only after `SuggestPlacements` has read it, and before the lines are cut: views
        // into the old string could dangle after the move.
        run.text = std::move(outcome.text);

        run.lines = SplitLines(run.text);
        run.tagRecord.assign(run.lines.size(), kNoRecord);
        std::vector<bool> tagged(run.lines.size(), false);
        // The 0 of an untagged line means nothing, as a real tag may also say 0. Read an entry
        // only where `tagged` is true.
        std::vector<std::int64_t> tagTime(run.lines.size(), 0);
        for (std::size_t k = 0; k < run.lines.size(); ++k) {
            const auto tag = cantrel::ReadWellFormedTag(run.lines[k]);
            if (tag) {
                // In hundredths, the unit of the timings it is compared with: 1 minute, 23 seconds
                // and 45 hundredths make 6000 + 2300 + 45 = 8345.
                tagTime[k] = tag->minutes * 6000 + tag->seconds * 100 + tag->hundredths;
            }
            if (!tag) {
                if (k < song.lines.size() && song.lines[k].hasRecord) {
                    ++totals_.untaggedWithRecord;
                }
                continue;
            }
            tagged[k] = true;
            ++totals_.linesTagged;
            const auto found = byTime.find(std::llround(tag->Seconds() * 100.0));
            if (found != byTime.end()) {
                run.tagRecord[k] = found->second;
            }
            if (found == byTime.end() ||
                song.records[found->second].line != static_cast<std::int64_t>(k + 1)) {
                ++totals_.linesTaggedWrongly;
            }
        }

        run.suggestionOf.assign(run.timings.size(), nullptr);
        std::vector<bool> suggestedLine(run.lines.size(), false);
        for (const PlacementSuggestion& suggestion : run.suggestions) {
            if (suggestion.line >= 1 &&
                suggestion.line <= static_cast<std::int64_t>(run.lines.size())) {
                const auto line = static_cast<std::size_t>(suggestion.line - 1);
                // Counts each suggestion after the first on a line, so three on one line add two.
                totals_.linesSuggestedTwice += suggestedLine[line] ? 1 : 0;
                suggestedLine[line] = true;
            }
            // If one timing had several suggestions, the last would be the one judged below.
            if (suggestion.timing < run.timings.size()) {
                run.suggestionOf[suggestion.timing] = &suggestion;
            }
            if (suggestion.line < 1 ||
                suggestion.line > static_cast<std::int64_t>(run.lines.size())) {
                ++totals_.suggestionsOutOfRange;
            } else if (tagged[static_cast<std::size_t>(suggestion.line - 1)]) {
                ++totals_.suggestionsOnTaggedLines;
            }
        }

        totals_.timings += static_cast<std::int64_t>(run.timings.size());
        run.timingRecord.assign(run.timings.size(), kNoRecord);
        for (std::size_t t = 0; t < run.timings.size(); ++t) {
            // A timing that gives no key is treated like one whose key no record has: both end as
            // `end()` and count as untraced.
            const auto key = KeyOf(run.timings[t].hundredths, run.timings[t].syllable);
            const auto found = key ? byKey.find(*key) : byKey.end();
            if (found == byKey.end()) {
                ++totals_.timingsUntraced;
                continue;
            }
            run.timingRecord[t] = found->second;
        }

        for (std::size_t t = 0; t < run.timings.size(); ++t) {
            // Untraced timings have no truth to be judged by and enter no row. The unmatched
            // timings of all the kinds and `timingsUntraced` therefore add up to `timings`.
            if (run.timingRecord[t] == kNoRecord) {
                continue;
            }
            const cantrel::bench::RecordTruth& truth = song.records[run.timingRecord[t]];
            const bool lineTagged =
                truth.line > 0 && tagged[static_cast<std::size_t>(truth.line - 1)];
            const PlacementSuggestion* suggestion = run.suggestionOf[t];
            // Every traced timing counts in the row of its kind; one with a true line also in the
            // row of that line's shape, and in the chorus row if the line is in a chorus.
            std::vector<Row*> rows = {&totals_.byKind[static_cast<std::size_t>(truth.kind)]};
            if (truth.line > 0) {
                const auto& line = song.lines[static_cast<std::size_t>(truth.line - 1)];
                rows.push_back(&totals_.byShape[static_cast<std::size_t>(line.shape)]);
                if (line.chorus) {
                    rows.push_back(&totals_.chorus);
                }
            }
            // Never true for a stray, so any suggestion made for one counts as wrong.
            const bool right = suggestion && truth.line > 0 && suggestion->line == truth.line;
            const bool sure = suggestion && suggestion->confidence == Confidence::kSure;
            for (Row* row : rows) {
                ++row->unmatched;
                row->lineTagged += lineTagged ? 1 : 0;
                row->lineTaggedSureRight += lineTagged && sure && right ? 1 : 0;
                if (!suggestion) {
                    ++row->none;
                } else if (sure) {
                    ++(right ? row->sureRight : row->sureWrong);
                } else {
                    ++(right ? row->maybeRight : row->maybeWrong);
                }
            }
            if (sure && !right) {
                if (truth.line == 0) {
                    ++totals_.wrongStray;
                } else if (lineTagged) {
                    ++totals_.wrongLineTagged;
                } else {
                    const auto [low, high] = std::minmax(truth.line, suggestion->line);
                    bool between = false;
                    for (std::int64_t k = low; k < high && !between; ++k) {
                        between = tagged[static_cast<std::size_t>(k - 1)];
                    }
                    if (between) {
                        ++totals_.wrongOtherGap;
                    } else {
                        ++totals_.wrongSameGap;
                        // Both lines are untagged: their text is the lyrics'.
                        const auto letters = [&](std::int64_t line) {
                            return FirstLetters(run.lines[static_cast<std::size_t>(line - 1)]);
                        };
                        // Lines that open alike cannot be told apart by their first letters, so
                        // these are counted separately. Two lines without any letter both give an
                        // empty string and count as alike.
                        if (letters(truth.line) == letters(suggestion->line)) {
                            ++totals_.wrongSameGapSameLetters;
                        }
                    }
                }
            }
            // A timing placed sure on another line passes this test as well as the one above, so
            // it counts once among the wrong placements and once among the missed.
            if (truth.line > 0 && !lineTagged && !(sure && right)) {
                // The tags nearest the true line on either side, as the
                // matching pass left them.
                std::int64_t before = -1;
                // -1 means that no tag was found on that side. Tag times are never below 0, so
                // either search ends at the first tagged line it meets.
                std::int64_t after = -1;
                for (std::int64_t k = truth.line - 1; k >= 1 && before < 0; --k) {
                    before = tagged[static_cast<std::size_t>(k - 1)]
                                 ? tagTime[static_cast<std::size_t>(k - 1)]
                                 : -1;
                }
                for (std::int64_t k = truth.line + 1;
                     k <= static_cast<std::int64_t>(run.lines.size()) && after < 0; ++k) {
                    after = tagged[static_cast<std::size_t>(k - 1)]
                                ? tagTime[static_cast<std::size_t>(k - 1)]
                                : -1;
                }
                const std::int64_t time = run.timings[t].hundredths;
                // A side without a tag sets no limit, and equal times do not count as bracketed.
                // Between tags at 1200 and 2000 a timing at 1500 is bracketed; one at 1200 is not.
                const bool bracketed = (before < 0 || before < time) && (after < 0 || time < after);
                const std::u16string& syllable = run.timings[t].syllable;
                if (!std::any_of(syllable.begin(), syllable.end(), IsLetterOrDigit)) {
                    ++totals_.missedNoLetters;
                } else if (!bracketed) {
                    ++totals_.missedNotBracketed;
                } else if (!suggestion) {
                    ++totals_.missedNone;
                } else if (!sure) {
                    ++totals_.missedMaybe;
                } else {
                    ++totals_.missedElsewhere;
                }
            }
            if (sure && !right && wrongDumped_ < options_.dump &&
                (options_.dumpKind.empty() ||
                 cantrel::bench::NoiseKindName(truth.kind) == options_.dumpKind)) {
                ++wrongDumped_;
                Dump(run, t, "wrong sure placement " + std::to_string(wrongDumped_));
            }
            // A sure placement on the wrong line can be printed both here and by the dump above,
            // as each has its own limit and count.
            if (!(sure && right) && lineTagged && taggedDumped_ < options_.dumpTagged &&
                (options_.dumpKind.empty() ||
                 cantrel::bench::NoiseKindName(truth.kind) == options_.dumpKind)) {
                ++taggedDumped_;
                Dump(run, t, "line tagged already " + std::to_string(taggedDumped_));
            }
            // Leaves out timings placed sure on another line, though they count as missed;
            // `--dump` shows those.
            if (!sure && truth.line > 0 && !lineTagged && missedDumped_ < options_.dumpMissed &&
                (options_.dumpKind.empty() ||
                 cantrel::bench::NoiseKindName(truth.kind) == options_.dumpKind)) {
                ++missedDumped_;
                Dump(run, t,
                     std::string(suggestion ? "placed only as maybe " : "not placed ") +
                         std::to_string(missedDumped_));
            }
        }
    }

    void Print() const;

  private:
    // One timing with the lines around it: each line's text as the matching
    // pass left it, where its tag came from if that was another line's
    // record, the timings whose record truly times it and the suggestions
    // made for it.
    void Dump(const SongRun& run, std::size_t t, const std::string& title) const {
        const PlacementSong& song = run.song;
        // Only for a traced timing: with `kNoRecord` this would read far beyond the records.
        // `Song` skips untraced timings before it gets to the dumps.
        const auto& truth = song.records[run.timingRecord[t]];
        const PlacementSuggestion* placed = run.suggestionOf[t];
        // A stray has no line of its own, so the excerpt is built around the line it follows.
        const std::int64_t anchor = truth.line > 0 ? truth.line : truth.follows;
        const std::int64_t lineCount = static_cast<std::int64_t>(run.lines.size());
        std::int64_t first = placed ? std::min(anchor, placed->line) : anchor;
        std::int64_t last = placed ? std::max(anchor, placed->line) : anchor;
        // Out to the tagged lines that close the gap, and no further than
        // twelve lines either way.
        for (int k = 0; k < 12 && first > 1 && !(k > 0 && run.Tagged(first)); ++k) {
            --first;
        }
        for (int k = 0; k < 12 && last < lineCount && !(k > 0 && run.Tagged(last)); ++k) {
            ++last;
        }
        std::string where;
        if (placed) {
            where = std::string(placed->confidence == Confidence::kSure ? "placed sure"
                                                                        : "placed as maybe") +
                    " on line " + std::to_string(placed->line);
        } else {
            where = "not placed";
        }
        std::string owner =
            truth.line > 0
                ? "times line " + std::to_string(truth.line) +
                      (run.Tagged(truth.line) ? ", which the matching pass tagged already" : "")
                : "is a stray after line " + std::to_string(truth.follows);
        std::printf("\n-- %s: song seed %u, %zu lines\n", title.c_str(), run.seed,
                    song.lines.size());
        std::printf("   timing %s%s (%s) %s; its record %s\n",
                    TagText(run.timings[t].hundredths).c_str(),
                    Utf8(run.timings[t].syllable).c_str(),
                    std::string(cantrel::bench::NoiseKindName(truth.kind)).c_str(), where.c_str(),
                    owner.c_str());

        // Filled from the timings of the whole song, because one that belongs far away may have
        // been suggested here. Only the notes of lines `first` to `last` are printed.
        std::map<std::int64_t, std::vector<std::string>> notes;
        for (std::int64_t k = first; k <= last; ++k) {
            const std::size_t r = run.tagRecord[static_cast<std::size_t>(k - 1)];
            if (r != kNoRecord && song.records[r].line != k) {
                const auto& from = song.records[r];
                notes[k].push_back(
                    "its tag is the record of " +
                    (from.line > 0
                         ? "line " + std::to_string(from.line)
                         : "no line (a stray after line " + std::to_string(from.follows) + ")") +
                    " (" + std::string(cantrel::bench::NoiseKindName(from.kind)) + ")");
            }
        }
        for (std::size_t u = 0; u < run.timings.size(); ++u) {
            const std::string item =
                TagText(run.timings[u].hundredths) + Utf8(run.timings[u].syllable);
            if (run.timingRecord[u] != kNoRecord) {
                const auto& from = song.records[run.timingRecord[u]];
                const std::string kind(cantrel::bench::NoiseKindName(from.kind));
                if (from.line > 0) {
                    notes[from.line].push_back("times it: " + item + " (" + kind + ")");
                } else {
                    notes[from.follows].push_back("stray after it: " + item);
                }
            }
            // Outside the test for a traced record, so that a suggestion made for an untraced
            // timing is shown too.
            if (const PlacementSuggestion* s = run.suggestionOf[u]) {
                notes[s->line].push_back(std::string("suggested: ") + item +
                                         (s->confidence == Confidence::kSure ? " sure" : " maybe") +
                                         (u == t ? "   <== this one" : ""));
            }
        }
        for (std::int64_t k = first; k <= last; ++k) {
            // For a stray no line gets the star, since its line is 0 and k starts no lower than
            // the excerpt.
            std::printf("   %4lld%c %s\n", static_cast<long long>(k), k == truth.line ? '*' : ' ',
                        Utf8(run.lines[static_cast<std::size_t>(k - 1)]).c_str());
            for (const std::string& note : notes[k]) {
                std::printf("          %s\n", note.c_str());
            }
        }
    }

    const Options& options_;
    Totals totals_;
    int wrongDumped_ = 0;
    int missedDumped_ = 0;
    int taggedDumped_ = 0;
};

// An empty whole gives 0 instead of dividing by zero. A run without sure placements thus shows a
// precision of 0.0% and MISSED, while one without unmatched strays shows 0.0% and ok.
double Percent(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The widths must match those in `PrintHeader`, and the numbers must follow the order of its
// headings. The casts are there because `%lld` wants a `long long`, which `std::int64_t` need not
// be.
void PrintRow(const char* name, const Row& row) {
    std::printf("  %-26s %8lld %8lld %8lld %8lld %8lld %8lld %8lld %8lld\n", name,
                static_cast<long long>(row.records), static_cast<long long>(row.unmatched),
                static_cast<long long>(row.lineTagged), static_cast<long long>(row.sureRight),
                static_cast<long long>(row.sureWrong), static_cast<long long>(row.maybeRight),
                static_cast<long long>(row.maybeWrong), static_cast<long long>(row.none));
}

void PrintHeader(const char* first) {
    std::printf("  %-26s %8s %8s %8s %8s %8s %8s %8s %8s\n", first, "records", "unmatchd", "tagged",
                "sure ok", "sure bad", "maybe ok", "maybe bd", "none");
}

void Measurer::Print() const {
    const Totals& t = totals_;
    Row all;
    Row placeable;  // true line known
    // The kinds hold each traced timing exactly once, which makes them the rows to add up. The
    // shapes lack the strays, and the chorus row repeats timings already counted.
    for (std::size_t k = 0; k < t.byKind.size(); ++k) {
        const Row& row = t.byKind[k];
        for (Row* sum :
             {&all, static_cast<NoiseKind>(k) == NoiseKind::kStray ? nullptr : &placeable}) {
            // A null stands for the sum that strays are kept out of, as they have no line to be
            // placed on.
            if (!sum) {
                continue;
            }
            sum->records += row.records;
            sum->unmatched += row.unmatched;
            sum->lineTagged += row.lineTagged;
            sum->lineTaggedSureRight += row.lineTaggedSureRight;
            sum->sureRight += row.sureRight;
            sum->sureWrong += row.sureWrong;
            sum->maybeRight += row.maybeRight;
            sum->maybeWrong += row.maybeWrong;
            sum->none += row.none;
        }
    }
    const Row& stray = t.byKind[static_cast<std::size_t>(NoiseKind::kStray)];

    std::printf(
        "%lld songs, %lld lines (%lld without a record), %lld records; %lld songs whose "
        "times repeat\n",
        static_cast<long long>(t.songs), static_cast<long long>(t.lines),
        static_cast<long long>(t.linesWithoutRecord), static_cast<long long>(t.records),
        static_cast<long long>(t.songsWithRepeatedTimes));
    std::printf(
        "matching pass: %lld lines tagged (%lld with another line's record), %lld lines with a "
        "record left untagged\n",
        static_cast<long long>(t.linesTagged), static_cast<long long>(t.linesTaggedWrongly),
        static_cast<long long>(t.untaggedWithRecord));
    std::printf("unmatched: %lld distinct timings, %lld not traced to a record\n",
                static_cast<long long>(t.timings), static_cast<long long>(t.timingsUntraced));
    if (t.suggestionsOnTaggedLines > 0 || t.suggestionsOutOfRange > 0 ||
        t.linesSuggestedTwice > 0) {
        std::printf(
            "suggestions on a tagged line: %lld, beyond the text: %lld, on a line suggested "
            "already: %lld\n",
            static_cast<long long>(t.suggestionsOnTaggedLines),
            static_cast<long long>(t.suggestionsOutOfRange),
            static_cast<long long>(t.linesSuggestedTwice));
    }

    const std::int64_t sure = all.sureRight + all.sureWrong;
    const std::int64_t maybe = all.maybeRight + all.maybeWrong;
    // Precision is taken over all kinds, so a stray placed sure lowers it; recall below is taken
    // over `placeable`, because a stray could never be placed right.
    const double precision = Percent(all.sureRight, sure);
    const double recall = Percent(placeable.sureRight, placeable.unmatched);
    const double recallTagged = Percent(placeable.lineTaggedSureRight, placeable.lineTagged);
    // The free lines are what remains after taking away the tagged ones. With 200 timings, 170
    // placed right, and 50 of the 200 on tagged lines with 30 of those right, this is 140 of 150,
    // or 93.3%, against 60% for the tagged ones.
    const double recallUntagged = Percent(placeable.sureRight - placeable.lineTaggedSureRight,
                                          placeable.unmatched - placeable.lineTagged);
    // For strays `sureRight` and `maybeRight` stay 0, so the wrong counts are all the suggestions
    // they got.
    const std::int64_t straySure = stray.sureWrong;
    const std::int64_t strayAny = stray.sureWrong + stray.maybeWrong;
    const double strayPlaced = Percent(straySure, stray.unmatched);
    std::printf("\n");
    std::printf(
        "  sure placements   %7lld, on the true line %7lld: precision %5.1f%%"
        "  (goal: at least 98%%)  %s\n",
        static_cast<long long>(sure), static_cast<long long>(all.sureRight), precision,
        precision >= 98.0 ? "ok" : "MISSED");
    std::printf(
        "  timings of a line %7lld, placed sure on it   %7lld: recall    %5.1f%%"
        "  (goal: at least 80%%)  %s\n",
        static_cast<long long>(placeable.unmatched), static_cast<long long>(placeable.sureRight),
        recall, recall >= 80.0 ? "ok" : "MISSED");
    std::printf(
        "    of them %lld whose line the matching pass tagged already, %.1f%% placed sure "
        "beside that tag; the other %lld, %.1f%%\n",
        static_cast<long long>(placeable.lineTagged), recallTagged,
        static_cast<long long>(placeable.unmatched - placeable.lineTagged), recallUntagged);
    std::printf(
        "  stray records     %7lld, placed sure %7lld:          %5.1f%%"
        "  (goal: at most 1%%)  %s;  any suggestion %lld (%.1f%%)\n",
        static_cast<long long>(stray.unmatched), static_cast<long long>(straySure), strayPlaced,
        strayPlaced <= 1.0 ? "ok" : "MISSED", static_cast<long long>(strayAny),
        Percent(strayAny, stray.unmatched));
    std::printf("  maybe placements  %7lld, on the true line %7lld: precision %5.1f%%\n",
                static_cast<long long>(maybe), static_cast<long long>(all.maybeRight),
                Percent(all.maybeRight, maybe));

    // The strays, tagged lines, other gaps and same gaps add up to the "sure bad" figure of the
    // "all" row; the number in brackets is a part of the last.
    std::printf(
        "\nWrong sure placements: %lld strays; %lld whose true line was tagged "
        "already; %lld on a line across a tag from the true line; %lld in the true "
        "line's gap (%lld of them on a line that opens with the same two letters)\n",
        static_cast<long long>(t.wrongStray), static_cast<long long>(t.wrongLineTagged),
        static_cast<long long>(t.wrongOtherGap), static_cast<long long>(t.wrongSameGap),
        static_cast<long long>(t.wrongSameGapSameLetters));
    std::printf(
        "Timings of a free line not placed sure on it: %lld whose syllable has no "
        "letter; %lld whose time the tags around the line do not bracket; of the rest "
        "%lld not placed, %lld placed as maybe, %lld placed sure elsewhere\n",
        static_cast<long long>(t.missedNoLetters), static_cast<long long>(t.missedNotBracketed),
        static_cast<long long>(t.missedNone), static_cast<long long>(t.missedMaybe),
        static_cast<long long>(t.missedElsewhere));
    std::printf(
        "\nBy kind of record: all records, the unmatched timings, and what became of "
        "those (\"tagged\": its true line was tagged already):\n");
    PrintHeader("kind");
    for (std::size_t k = 0; k < t.byKind.size(); ++k) {
        PrintRow(std::string(cantrel::bench::NoiseKindName(static_cast<NoiseKind>(k))).c_str(),
                 t.byKind[k]);
    }
    PrintRow("all", all);
    std::printf("\nBy how the true line begins (strays left out; chorus lines also by shape):\n");
    PrintHeader("line");
    for (std::size_t k = 0; k < t.byShape.size(); ++k) {
        // Shapes without an unmatched timing are left out, even if the songs had records for them.
        if (t.byShape[k].unmatched > 0) {
            PrintRow(std::string(cantrel::bench::LineShapeName(static_cast<LineShape>(k))).c_str(),
                     t.byShape[k]);
        }
    }
    PrintRow("in a chorus", t.chorus);
}

// Changes one rate of the mix from text such as "stray=0.1". False, with the mix untouched, when
// there is no equals sign or the name is unknown; `main` then shows the usage.
bool SetRate(NoiseMix& mix, const std::string& setting) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string name = setting.substr(0, equals);
    const double rate = std::atof(setting.c_str() + equals + 1);
    // Each name points at its field in `mix`, so a new rate needs only a new pair here, besides
    // its mention in `Usage`.
    const std::pair<const char*, double*> fields[] = {
        {"wrong", &mix.wrongLetter},   {"one", &mix.oneLetter},
        {"later", &mix.laterWord},     {"other", &mix.otherLine},
        {"stray", &mix.stray},         {"missing", &mix.missing},
        {"swap", &mix.swappedRecords}, {"swapsyl", &mix.swappedSyllables},
        {"blank", &mix.blankLines},    {"odd", &mix.oddLineShare},
        {"chorus", &mix.chorus},
    };
    for (const auto& [field, value] : fields) {
        if (name == field) {
            *value = rate;
            return true;
        }
    }
    // Replaces every rate but the share of odd lines, whatever number follows the equals sign.
    // Settings apply in the order given: a stray rate set before "none=1" is lost, one set after
    // it holds.
    if (name == "none") {
        const double odd = mix.oddLineShare;
        mix = NoiseMix::None();
        mix.oddLineShare = odd;
        return true;
    }
    return false;
}

// Returns the exit status, so a caller can print the text and leave `main` in one statement.
int Usage() {
    std::fprintf(stderr,
                 "usage: measure_placement [--songs N] [--seed S] [--long N] [--lines MIN-MAX]\n"
                 "                         [--mix NAME=RATE]... [--dump K] [--dump-missed K] "
                 "[--dump-kind KIND] [--dump-tagged K]\n"
                 "  NAME: wrong one later other stray missing swap swapsyl blank odd,\n"
                 "        or none=1 for no noise at all\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
        // Options come in pairs of name and value, so a name without a value ends here, even one
        // that is unknown.
        if (!value) {
            return Usage();
        }
        ++k;
        if (arg == "--songs") {
            options.songs = std::atoll(value);
        } else if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--long") {
            options.longSongs = std::atoll(value);
        } else if (arg == "--dump") {
            options.dump = std::atoi(value);
        } else if (arg == "--dump-kind") {
            options.dumpKind = value;
        } else if (arg == "--dump-tagged") {
            options.dumpTagged = std::atoi(value);
        } else if (arg == "--dump-missed") {
            options.dumpMissed = std::atoi(value);
        } else if (arg == "--lines") {
            // Both numbers have to be read, and the range includes its ends: "30-30" is accepted
            // and makes each of the `--songs` songs 30 lines long.
            if (std::sscanf(value, "%zu-%zu", &options.minLines, &options.maxLines) != 2 ||
                options.minLines > options.maxLines) {
                return Usage();
            }
        } else if (arg == "--mix") {
            if (!SetRate(options.mix, value)) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }

    const NoiseMix& m = options.mix;
    std::printf(
        "Placement of unmatched timings: %lld songs of %zu-%zu lines and %lld of %zu, "
        "seeds from %u\n",
        static_cast<long long>(options.songs), options.minLines, options.maxLines,
        static_cast<long long>(options.longSongs), options.longLines, options.seed);
    std::printf(
        "noise per line: wrong letter %.3g, one letter %.3g, later word %.3g, other line "
        "%.3g, stray %.3g, missing %.3g, swapped records %.3g, swapped syllables %.3g; "
        "blank lines %.3g a stanza; odd lines %.3g\n",
        m.wrongLetter, m.oneLetter, m.laterWord, m.otherLine, m.stray, m.missing, m.swappedRecords,
        m.swappedSyllables, m.blankLines, m.oddLineShare);

    Measurer measurer(options);
    std::uint32_t seed = options.seed;
    // Seeded by the same option as the songs, so equal options measure equal lengths. The standard
    // fixes the numbers of `std::mt19937`, and a plain remainder keeps the lengths the same with
    // every library, which its distributions would not promise.
    std::mt19937 lengths(options.seed);
    for (std::int64_t k = 0; k < options.songs; ++k) {
        // One more than the difference so that the longest length can occur: 20 to 120 gives 101,
        // remainders 0 to 100, and so lengths 20 to 120.
        const std::size_t span = options.maxLines - options.minLines + 1;
        measurer.Song(options.minLines + lengths() % span, seed++);
    }
    for (std::int64_t k = 0; k < options.longSongs; ++k) {
        // The seeds run on from the shorter songs, so no song repeats another's seed: by default
        // those take 1 to 2000 and the long ones 2001 to 2005.
        measurer.Song(options.longLines, seed++);
    }
    std::printf("\n");
    measurer.Print();
    return 0;
}
