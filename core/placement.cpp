#include "core/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/case_fold.h"
#include "core/line_walk.h"
#include "core/matching_pass.h"
#include "core/time_tag.h"

namespace cantrel {

namespace {

// How well a syllable fits a line, from nothing to the line's own start.
enum Fit : int {
    kNoFit = 0,
    // A single letter that starts a later word.
    kLoose = 1,
    // One letter off the line's first two letters, the first letter alone, or
    // the first two letters of a later word: what a typo in the karaoke file,
    // a clipped syllable or a pick-up before the first word leave.
    kNear = 2,
    // The line's first two letters or first two characters.
    kExact = 3,
};

// A gap larger than this (timings times lines) is a stretch the matching
// pass lost entirely: a wrong lyrics file, or a karaoke file of another
// arrangement. Nothing there can be placed with any confidence, and looking
// would cost the square of its size.
constexpr std::size_t kLargestGap = std::size_t{1} << 22;

// Timings a gap may hold beyond its lines before its ends are taken for
// tags the matching pass put on the wrong lines: a stray record or so.
constexpr std::size_t kStraysAGap = 1;

// How far, in lines, a near fit may lie from where its timing's time puts it
// and still be sure.
constexpr double kPlausibleDistance = 1.0;

// How far beyond its gap a timing's line is looked for, and how many timings
// must contradict a tag before it is taken for one on the wrong line. Where
// the matching pass runs ahead, it is most often by a chorus and a verse, to
// the next copy of the chorus: some twenty lines, which twelve fell short of.
constexpr std::size_t kLookAround = 20;
constexpr std::uint8_t kContradictions = 3;

// A letter as the fit compares it: case and accents aside. Zero for what is
// no letter or digit (blanks, punctuation, quotes), which is skipped.
char16_t Folded(char16_t c) {
    if (c < 0x80) {  // most lyrics are plain ASCII: the tables are spared
        if (c >= u'A' && c <= u'Z') {
            return static_cast<char16_t>(c - u'A' + u'a');
        }
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : 0;
    }
    if (!IsLetterOrDigit(c)) {
        return 0;
    }
    return FoldCase(BaseLetter(FoldCase(c)));
}

// The first two characters as they stand, case and accents aside.
char16_t FoldedCharacter(char16_t c) {
    return IsLetterOrDigit(c) ? Folded(c) : c;
}

// What a line offers a syllable: its first two characters, its first two
// letters, and the first two letters of each later word (a few are enough:
// a pick-up is never long).
struct LineKey {
    char16_t chars[2] = {0, 0};
    char16_t letters[2] = {0, 0};
    static constexpr std::size_t kWords = 6;
    char16_t words[kWords][2] = {};
    std::size_t wordCount = 0;
};

LineKey KeyOf(std::u16string_view line) {
    LineKey key;
    for (std::size_t k = 0; k < 2 && k < line.size(); ++k) {
        key.chars[k] = FoldedCharacter(line[k]);
    }
    std::size_t letters = 0;
    std::size_t words = 0;  // begun so far
    std::size_t wordLetters = 0;
    bool inWord = false;
    for (char16_t c : line) {
        const char16_t folded = Folded(c);
        if (folded == 0) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            inWord = true;
            ++words;
            wordLetters = 0;
        }
        if (letters < 2) {
            key.letters[letters++] = folded;
        }
        if (words >= 2 && words - 2 < LineKey::kWords && wordLetters < 2) {
            key.words[words - 2][wordLetters] = folded;
        }
        ++wordLetters;
        if (words - 1 >= LineKey::kWords && wordLetters >= 2) {
            break;
        }
    }
    key.wordCount = std::min(words == 0 ? 0 : words - 1, LineKey::kWords);
    return key;
}

struct SyllableKey {
    char16_t chars[2] = {0, 0};
    char16_t letters[2] = {0, 0};
    std::size_t letterCount = 0;
};

SyllableKey KeyOf(const UnmatchedTiming& timing) {
    SyllableKey key;
    const std::u16string& syllable = timing.syllable;
    for (std::size_t k = 0; k < 2 && k < syllable.size(); ++k) {
        key.chars[k] = FoldedCharacter(syllable[k]);
    }
    for (char16_t c : syllable) {
        if (const char16_t folded = Folded(c); folded != 0 && key.letterCount < 2) {
            key.letters[key.letterCount++] = folded;
        }
    }
    return key;
}

int FitOf(const SyllableKey& syllable, const LineKey& line) {
    // The line's own first two characters, whatever they are: a karaoke file
    // holds a line's start as it stands ("- ", "..", "'C").
    if (syllable.chars[0] != 0 && syllable.chars[0] == line.chars[0] &&
        syllable.chars[1] == line.chars[1]) {
        return kExact;
    }
    if (syllable.letterCount == 0) {
        return kNoFit;
    }
    if (syllable.letterCount == 2 && syllable.letters[0] == line.letters[0] &&
        syllable.letters[1] == line.letters[1]) {
        return kExact;
    }
    if (syllable.letterCount == 1) {
        if (syllable.letters[0] == line.letters[0]) {
            return kNear;
        }
    } else if ((syllable.letters[0] == line.letters[0]) !=
               (syllable.letters[1] == line.letters[1])) {
        return kNear;  // one letter of two is wrong
    }
    bool startsAWord = false;
    for (std::size_t w = 0; w < line.wordCount; ++w) {
        if (syllable.letters[0] != line.words[w][0]) {
            continue;
        }
        if (syllable.letterCount == 2 && syllable.letters[1] == line.words[w][1]) {
            return kNear;
        }
        startsAWord = true;
    }
    return startsAWord && syllable.letterCount == 1 ? kLoose : kNoFit;
}

// A pair of characters in 32 bits.
std::uint32_t Pack(const char16_t (&pair)[2]) {
    return std::uint32_t{pair[0]} << 16 | pair[1];
}

// What an exact fit reads of a lyric: its first two characters, and its
// first two letters (none when it has fewer), each pair packed. It is read
// once a line: the exact fit is asked of each line many times, for every
// timing whose reach takes it in.
struct Opening {
    std::uint32_t chars = 0;
    std::uint32_t letters = 0;
};

Opening OpeningOf(std::u16string_view lyric) {
    char16_t chars[2] = {0, 0};
    for (std::size_t k = 0; k < 2 && k < lyric.size(); ++k) {
        chars[k] = FoldedCharacter(lyric[k]);
    }
    char16_t letters[2] = {0, 0};
    std::size_t found = 0;
    for (std::size_t k = 0; k < lyric.size() && found < 2; ++k) {
        if (const char16_t folded = Folded(lyric[k]); folded != 0) {
            letters[found++] = folded;
        }
    }
    return {Pack(chars), found == 2 ? Pack(letters) : 0};
}

// The line's first two characters, or its first two letters. A letter is
// never zero, so a pair of letters never meets a lyric with fewer.
bool FitsExactly(const SyllableKey& syllable, const Opening& opening) {
    return (syllable.chars[0] != 0 && Pack(syllable.chars) == opening.chars) ||
           (syllable.letterCount == 2 && Pack(syllable.letters) == opening.letters);
}

// A line of the song, kept small: a song may have millions. Its number is
// its index plus one.
struct Line {
    std::uint32_t start = 0;  // in the text; lyrics are at most a few megabytes
    std::uint32_t length = 0;
    Opening opening;  // of its lyric, after its tag
    // In hundredths, for a tagged line: read as an optional, in eight bytes
    // rather than an optional's sixteen.
    class Time {
      public:
        Time() = default;
        Time& operator=(std::int64_t hundredths) {
            value_ = hundredths;
            return *this;
        }
        explicit operator bool() const { return value_ != kNone; }
        std::int64_t operator*() const { return value_; }

      private:
        static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
        std::int64_t value_ = kNone;
    } time;
};

// A line's lyric: a tagged line's text after its tag.
std::u16string_view TextOf(std::u16string_view text, const Line& line) {
    const std::u16string_view whole = text.substr(line.start, line.length);
    return line.time ? whole.substr(kTimeTagLength) : whole;
}

// For each of the tagged lines `tagged` (in line order), the highest tag
// time up to it: the tags mostly rise, and where they fall back (records out
// of order) the highest so far decides which gap a time falls in, found by a
// binary search.
std::vector<std::int64_t> HighestTimesSoFar(const std::vector<Line>& lines,
                                            const std::vector<std::size_t>& tagged) {
    std::vector<std::int64_t> highest;
    highest.reserve(tagged.size());
    for (std::size_t t : tagged) {
        highest.push_back(
            std::max(highest.empty() ? *lines[t].time : highest.back(), *lines[t].time));
    }
    return highest;
}

// The untagged lines between two tagged ones, and the timings whose times
// fall between theirs.
struct Gap {
    std::vector<std::size_t> lines;    // indexes into the song's lines
    std::vector<std::size_t> timings;  // indexes into the timings, by time
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
    bool acrossTags = false;  // it holds tagged lines the pass went astray on
    // The tagged lines at its ends, where there are any.
    std::optional<std::size_t> opener;
    std::optional<std::size_t> closer;
};

// The gaps between the tagged lines `dividers` (indexes into `lines`, in
// order; gap k lies after the k-th, gap 0 before the first) that hold
// timings: each with the untagged lines in it and the timings whose times
// its ends bracket. A gap that reaches across a tagged line that is no
// divider is marked so. A song has a gap a tagged line and few timings, so
// only the gaps a timing falls in are made.
std::vector<Gap> GapsBetween(const std::vector<Line>& lines,
                             const std::vector<std::size_t>& dividers,
                             const std::vector<UnmatchedTiming>& timings,
                             const std::vector<std::size_t>& byTime) {
    // The tags mostly rise; where they fall back (records out of order), the
    // highest time so far decides where a timing goes, and a timing whose
    // gap's own ends do not bracket it is left alone.
    const std::vector<std::int64_t> highest = HighestTimesSoFar(lines, dividers);
    std::vector<Gap> gaps;
    std::size_t current = dividers.size() + 1;  // the gap last made
    for (std::size_t k : byTime) {
        const std::int64_t time = timings[k].hundredths;
        const std::size_t g = static_cast<std::size_t>(
            std::lower_bound(highest.begin(), highest.end(), time) - highest.begin());
        const std::int64_t from =
            g > 0 ? *lines[dividers[g - 1]].time : std::numeric_limits<std::int64_t>::min();
        const std::int64_t to = g < dividers.size() ? *lines[dividers[g]].time
                                                    : std::numeric_limits<std::int64_t>::max();
        if (!(from < time && time < to)) {
            continue;
        }
        if (g != current) {  // timings come by time, so gap by gap
            current = g;
            Gap gap;
            gap.from = from;
            gap.to = to;
            if (g > 0) {
                gap.opener = dividers[g - 1];
            }
            if (g < dividers.size()) {
                gap.closer = dividers[g];
            }
            const std::size_t first = g > 0 ? dividers[g - 1] + 1 : 0;
            const std::size_t last = g < dividers.size() ? dividers[g] : lines.size();
            for (std::size_t line = first; line < last; ++line) {
                if (lines[line].time) {
                    gap.acrossTags = true;
                } else {
                    gap.lines.push_back(line);
                }
            }
            gaps.push_back(std::move(gap));
        }
        gaps.back().timings.push_back(k);
    }
    return gaps;
}

// Tags the unmatched timings contradict: a timing whose line (a line that
// fits it exactly) lies beyond a tag whose time it does not follow is
// evidence that the tag is on the wrong line. Only a few lines either side
// are looked at: a line is near its timing when the tags are right.
struct Evidence {
    std::vector<std::uint8_t> contradicted;  // by line, for tagged lines
    // By timing: a line beyond its gap's tags fits it exactly, and none in
    // its gap does.
    std::vector<bool> exactElsewhere;
};

Evidence ContradictedTags(const std::vector<Line>& lines, const std::vector<std::size_t>& tagged,
                          const std::vector<UnmatchedTiming>& timings) {
    Evidence evidence;
    std::vector<std::uint8_t>& contradicted = evidence.contradicted;
    contradicted.assign(lines.size(), 0);
    evidence.exactElsewhere.assign(timings.size(), false);
    const std::vector<std::int64_t> highest = HighestTimesSoFar(lines, tagged);
    auto fitsExactly = [&](const SyllableKey& syllable, std::size_t line) {
        return !lines[line].time && FitsExactly(syllable, lines[line].opening);
    };
    for (std::size_t index = 0; index < timings.size(); ++index) {
        const UnmatchedTiming& timing = timings[index];
        const SyllableKey syllable = KeyOf(timing);
        const std::size_t g = static_cast<std::size_t>(
            std::lower_bound(highest.begin(), highest.end(), timing.hundredths) - highest.begin());
        const std::size_t first = g > 0 ? tagged[g - 1] + 1 : 0;
        const std::size_t last = g < tagged.size() ? tagged[g] : lines.size();
        // A long gap is a stretch lost anyway, and says nothing of its ends.
        bool fitsAtHome = last - first > 4 * kLookAround;
        for (std::size_t line = first; line < last && !fitsAtHome; ++line) {
            fitsAtHome = fitsExactly(syllable, line);
        }
        if (fitsAtHome) {
            continue;
        }
        // Forward: the tags passed on the way to the line came too late.
        for (std::size_t line = last, seen = 0; line < lines.size() && seen < kLookAround;
             ++line, ++seen) {
            if (fitsExactly(syllable, line)) {
                evidence.exactElsewhere[index] = true;
                for (std::size_t k = last; k < line; ++k) {
                    if (lines[k].time && *lines[k].time > timing.hundredths &&
                        contradicted[k] < 255) {
                        ++contradicted[k];
                    }
                }
                break;
            }
        }
        // Backward: the tags passed came too early.
        for (std::size_t line = first, seen = 0; line > 0 && seen < kLookAround; ++seen) {
            --line;
            if (fitsExactly(syllable, line)) {
                evidence.exactElsewhere[index] = true;
                for (std::size_t k = line + 1; k < first; ++k) {
                    if (lines[k].time && *lines[k].time < timing.hundredths &&
                        contradicted[k] < 255) {
                        ++contradicted[k];
                    }
                }
                break;
            }
        }
    }
    return evidence;
}

// The tags that lie off the song's most likely course. The matching pass
// can run ahead of its records (a record that fits a later word of an
// earlier line pulls the lines behind it), and then a run of tags carries
// the times of lines further on: the records of the lines in between are
// left over, earlier than those tags, each fitting a line beyond them
// exactly. Tags and such fits are points of (line, time); the course is the
// heaviest chain of them rising in both, a tag weighing a little more than a
// fit, so that one fit never outweighs a tag but several fits in a row
// outweigh the few tags they contradict. Tags left off the chain stop
// dividing the song.
constexpr double kTagWeight = 1.0;
constexpr double kFitWeight = 0.9;
// A course through another line with the same timing that comes within half
// a tag of the heaviest is as likely: where a chorus comes back, the pass may
// have put a whole copy's records a copy early, and both copies then make a
// rising course.
constexpr double kCloseCourse = 0.5;
constexpr std::uint32_t kTag = std::numeric_limits<std::uint32_t>::max();

// The course: which tags lie off it, and the timings it runs through on
// tagged lines (a line and a timing that fits it exactly), which are those
// lines' own records where their tags are off it.
struct Course {
    std::vector<bool> off;  // by line, for tagged lines
    std::vector<std::pair<std::size_t, std::size_t>> fitsOnTaggedLines;  // line, timing
    // By timing, the line the course runs through with it, or kNoLine (and
    // empty when the course runs through no timing at all).
    static constexpr std::uint32_t kNoLine = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> lineOf;
    // By timing: a course nearly as heavy runs through another line with it
    // (empty when none has).
    std::vector<bool> closeRival;
    bool RunsThrough(std::size_t timing, std::size_t line) const {
        return !lineOf.empty() && lineOf[timing] == line;
    }
};

Course TagsOffCourse(const std::vector<Line>& lines, const std::vector<std::size_t>& tagged,
                     const std::vector<UnmatchedTiming>& timings) {
    // Sixteen bytes: a song with strays everywhere has a point for most lines.
    struct Point {
        std::uint32_t line;    // lines are numbered within 32 bits (see Line)
        std::uint32_t timing;  // kTag for a tag
        std::int64_t time;
        bool IsTag() const { return timing == kTag; }
    };
    std::vector<std::int64_t> highest = HighestTimesSoFar(lines, tagged);
    std::vector<Point> points;
    for (std::size_t index = 0; index < timings.size(); ++index) {
        const UnmatchedTiming& timing = timings[index];
        const SyllableKey syllable = KeyOf(timing);
        const std::size_t g = static_cast<std::size_t>(
            std::lower_bound(highest.begin(), highest.end(), timing.hundredths) - highest.begin());
        const std::size_t first = g > 0 ? tagged[g - 1] + 1 : 0;
        const std::size_t last = g < tagged.size() ? tagged[g] : lines.size();
        if (last - first > 4 * kLookAround) {
            continue;  // a stretch lost anyway: its ends say nothing
        }
        const std::size_t from = first > kLookAround ? first - kLookAround : 0;
        const std::size_t to = std::min(lines.size(), last + kLookAround);
        for (std::size_t line = from; line < to; ++line) {
            // A tagged line counts too: a timing that fits it exactly speaks
            // against its tag, though it cannot take the line.
            if (FitsExactly(syllable, lines[line].opening)) {
                points.push_back({static_cast<std::uint32_t>(line),
                                  static_cast<std::uint32_t>(index), timing.hundredths});
            }
        }
    }
    std::vector<std::int64_t>().swap(highest);
    Course course;
    std::vector<bool>& off = course.off;
    off.assign(lines.size(), false);
    if (points.empty()) {
        return course;
    }
    // Only the tags near a fit can be outweighed: a song has a tag a line
    // and perhaps a few fits, and the chain is made of these alone.
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.line < b.line; });
    const std::size_t fits = points.size();
    std::size_t covered = 0;  // lines before this have had their tags taken
    for (std::size_t f = 0; f < fits; ++f) {
        const std::size_t line = points[f].line;
        const std::size_t from = std::max(covered, line > kLookAround ? line - kLookAround : 0);
        const std::size_t to = std::min(lines.size(), line + kLookAround + 1);
        for (auto t = std::lower_bound(tagged.begin(), tagged.end(), from);
             t != tagged.end() && *t < to; ++t) {
            points.push_back({static_cast<std::uint32_t>(*t), kTag, *lines[*t].time});
        }
        covered = std::max(covered, to);
    }
    // Points by line; the time of each as its rank among all times.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.line < b.line; });
    std::vector<std::int64_t> times;
    times.reserve(points.size());
    for (const Point& point : points) {
        times.push_back(point.time);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // A prefix maximum over time ranks (a Fenwick tree): the heaviest chain
    // ending below a time, and the point it ends on.
    struct Best {
        double weight = 0.0;
        std::size_t point = std::numeric_limits<std::size_t>::max();
    };
    std::vector<Best> tree(times.size() + 1);
    std::vector<Best> chainOf(points.size());
    std::vector<std::uint32_t> rankOf(points.size());
    Best overall;
    for (std::size_t begin = 0; begin < points.size();) {
        std::size_t end = begin;
        while (end < points.size() && points[end].line == points[begin].line) {
            ++end;
        }
        // One line holds one point of a chain: all of a line's points are
        // weighed before any of them joins the tree.
        for (std::size_t p = begin; p < end; ++p) {
            const std::size_t rank = static_cast<std::size_t>(
                std::lower_bound(times.begin(), times.end(), points[p].time) - times.begin());
            rankOf[p] = static_cast<std::uint32_t>(rank + 1);
            Best below;
            for (std::size_t k = rank; k > 0; k -= k & (~k + 1)) {
                if (tree[k].weight > below.weight) {
                    below = tree[k];
                }
            }
            chainOf[p] = {below.weight + (points[p].IsTag() ? kTagWeight : kFitWeight),
                          below.point};
            if (chainOf[p].weight > overall.weight) {
                overall = {chainOf[p].weight, p};
            }
        }
        for (std::size_t p = begin; p < end; ++p) {
            for (std::size_t k = rankOf[p]; k < tree.size(); k += k & (~k + 1)) {
                if (chainOf[p].weight > tree[k].weight) {
                    tree[k] = {chainOf[p].weight, p};
                }
            }
        }
        begin = end;
    }
    // The heaviest chain starting after each point, found the same way from
    // the last line back: with the chain ending at a point, the heaviest
    // course through it.
    std::vector<double> after(points.size(), 0.0);
    std::vector<double> fromTree(times.size() + 1, 0.0);  // by time rank, latest first
    for (std::size_t end = points.size(); end > 0;) {
        std::size_t begin = end;
        while (begin > 0 && points[begin - 1].line == points[end - 1].line) {
            --begin;
        }
        for (std::size_t p = begin; p < end; ++p) {
            const std::size_t reversed = times.size() + 1 - rankOf[p];
            for (std::size_t k = reversed - 1; k > 0; k -= k & (~k + 1)) {
                after[p] = std::max(after[p], fromTree[k]);
            }
        }
        for (std::size_t p = begin; p < end; ++p) {
            const double weight = after[p] + (points[p].IsTag() ? kTagWeight : kFitWeight);
            for (std::size_t k = times.size() + 1 - rankOf[p]; k < fromTree.size();
                 k += k & (~k + 1)) {
                fromTree[k] = std::max(fromTree[k], weight);
            }
        }
        end = begin;
    }
    std::vector<std::size_t> chainPointOf(timings.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t p = overall.point; p != std::numeric_limits<std::size_t>::max();
         p = chainOf[p].point) {
        if (!points[p].IsTag()) {
            chainPointOf[points[p].timing] = p;
        }
    }
    // A timing's other fits, each with the heaviest course through it.
    for (std::size_t q = 0; q < points.size(); ++q) {
        if (points[q].IsTag()) {
            continue;
        }
        const std::size_t p = chainPointOf[points[q].timing];
        if (p == q || p == std::numeric_limits<std::size_t>::max() ||
            chainOf[q].weight + after[q] < chainOf[p].weight + after[p] - kCloseCourse) {
            continue;
        }
        if (course.closeRival.empty()) {
            course.closeRival.assign(timings.size(), false);
        }
        course.closeRival[points[q].timing] = true;
    }
    std::vector<bool> onChain(lines.size(), false);
    for (std::size_t p = overall.point; p != std::numeric_limits<std::size_t>::max();
         p = chainOf[p].point) {
        if (points[p].IsTag()) {
            onChain[points[p].line] = true;
            continue;
        }
        if (course.lineOf.empty()) {
            course.lineOf.assign(timings.size(), Course::kNoLine);
        }
        course.lineOf[points[p].timing] = points[p].line;
        if (lines[points[p].line].time) {
            course.fitsOnTaggedLines.emplace_back(points[p].line, points[p].timing);
        }
    }
    for (const Point& point : points) {
        if (point.IsTag()) {
            off[point.line] = !onChain[point.line];
        }
    }
    return course;
}

std::int64_t HundredthsOf(const TagTime& tag) {
    return std::int64_t{tag.minutes} * 6000 + tag.seconds * 100 + tag.hundredths;
}

// Whether the tag of `line` came, by the look of its neighbour, from a
// record of the line before it: that line went untagged (the pass skipped
// it for this one), or its tag is later (the records ran out of order).
bool TagLooksBorrowed(const std::vector<Line>& lines, std::size_t line) {
    if (line == 0) {
        return false;
    }
    const Line& before = lines[line - 1];
    return !before.time || *before.time > *lines[line].time;
}

// Whether the tag of `line` may be the record of the line after it: that
// line went untagged and no timing was placed on it, and a record with its
// first two characters is one the matching pass would have taken for this
// line (the same first two letters, or a word in this line starting so).
bool TagLooksLent(std::u16string_view text, const std::vector<Line>& lines, std::size_t line,
                  const std::vector<bool>& claimed) {
    if (line + 1 >= lines.size() || lines[line + 1].time || claimed[line + 1]) {
        return false;
    }
    const std::u16string_view next = TextOf(text, lines[line + 1]);
    if (next.size() < 2) {
        return false;
    }
    const std::uint32_t letters = lines[line + 1].opening.letters;
    return (letters != 0 && letters == lines[line].opening.letters) ||
           SyllableStartsALaterWord(TextOf(text, lines[line]), next.substr(0, 2));
}

// A gap between two tagged lines where no untagged line offers anything: it
// has none, or each of its lines took a timing already. A timing left over
// that fits one of the two tagged lines exactly is, nearly always, that
// line's own record, and the line's tag came from elsewhere: the pass took
// the line before's record, or a stray, for the opening line (or a later
// record for the closing one), and so gave the line's own record up.
// Nothing else is left for it, so it goes in front of the line, beside the
// tag there: the user sees both and drops the wrong one. It must come before
// the gap's placed timings to time the opening line, after them to time the
// closing one. An opening line counts only when its tag looks borrowed:
// after a tagged line, a record that repeats its letters is as likely a
// stray, and so it is after a line that has been given a record of its own.
// Where the closing line's tag looks lent (see TagLooksLent), a near fit
// goes there too: the record the pass read past is the one left over, typo
// and all.
// A timing that fits instead the untagged line just before a borrowed tag
// carries that line's syllable on this line's record: the two records
// swapped their syllables, and its time says it times the line it follows.
// The mirror case, a timing that fits the free untagged line just after the
// closing tag, is only maybe: a closing tag is as often the record of a line
// further on that carries the closing line's letters, and then the timing
// is the next line's own.
// Each is sure only when no other timing of the gap claims the same line.
void PlaceBesideTags(const Gap& gap, std::u16string_view text, const std::vector<Line>& lines,
                     const std::vector<UnmatchedTiming>& timings,
                     const std::vector<bool>& suggested, std::vector<bool>& claimed,
                     std::vector<PlacementSuggestion>& suggestions) {
    if (gap.acrossTags || !std::all_of(gap.lines.begin(), gap.lines.end(),
                                       [&](std::size_t line) { return claimed[line]; })) {
        return;
    }
    std::int64_t firstPlaced = std::numeric_limits<std::int64_t>::max();
    std::int64_t lastPlaced = std::numeric_limits<std::int64_t>::min();
    for (std::size_t timing : gap.timings) {
        if (suggested[timing]) {
            firstPlaced = std::min(firstPlaced, timings[timing].hundredths);
            lastPlaced = std::max(lastPlaced, timings[timing].hundredths);
        }
    }
    const auto fits = [&](const SyllableKey& syllable, std::size_t line) {
        return FitsExactly(syllable, lines[line].opening);
    };
    const bool borrowed =
        gap.opener && TagLooksBorrowed(lines, *gap.opener) && !claimed[*gap.opener - 1];
    const bool closerLent = gap.closer && TagLooksLent(text, lines, *gap.closer, claimed);
    const bool freeAfterCloser = gap.closer && *gap.closer + 1 < lines.size() &&
                                 !lines[*gap.closer + 1].time && !claimed[*gap.closer + 1];
    std::vector<std::size_t> onOpener;
    std::vector<std::size_t> onCloser;
    std::vector<std::size_t> swappedOnCloser;
    for (std::size_t timing : gap.timings) {
        if (suggested[timing]) {
            continue;
        }
        const SyllableKey syllable = KeyOf(timings[timing]);
        const std::int64_t time = timings[timing].hundredths;
        const bool closer =
            gap.closer && time > lastPlaced &&
            (fits(syllable, *gap.closer) ||
             (closerLent && FitOf(syllable, KeyOf(TextOf(text, lines[*gap.closer]))) >= kNear));
        bool opener = false;
        if (borrowed && time < firstPlaced) {
            const std::size_t line = *gap.opener;
            // A line before it that has a timing of its own swapped nothing.
            const bool fitsBefore =
                !lines[line - 1].time && !claimed[line - 1] && fits(syllable, line - 1);
            // Fitting both it and the line before, it is that line's.
            opener = fits(syllable, line) ? !fitsBefore : fitsBefore && !closer;
        }
        if (opener != closer) {
            (opener ? onOpener : onCloser).push_back(timing);
        } else if (!opener && freeAfterCloser && time > lastPlaced &&
                   fits(syllable, *gap.closer + 1) &&
                   std::none_of(gap.lines.begin(), gap.lines.end(),
                                [&](std::size_t line) { return fits(syllable, line); })) {
            swappedOnCloser.push_back(timing);
        }
    }
    Confidence onCloserConfidence = Confidence::kSure;
    if (onCloser.empty() && !swappedOnCloser.empty()) {
        onCloser = std::move(swappedOnCloser);
        onCloserConfidence = Confidence::kMaybe;
    }
    for (const auto& [fitting, line, confidence] :
         {std::tuple{&onOpener, gap.opener, Confidence::kSure},
          std::tuple{&onCloser, gap.closer, onCloserConfidence}}) {
        // A line between two such gaps may be claimed from both sides.
        if (fitting->size() == 1 && !claimed[*line]) {
            claimed[*line] = true;
            suggestions.push_back(
                {fitting->front(), static_cast<std::int64_t>(*line) + 1, confidence});
        }
    }
}

// Two records in a row that swapped their syllables: the earlier timing
// fits the second of two adjacent untagged lines, the later one the first.
// Placed by letters, one would land on the other's line and the other would
// be left over, since their order forbids both; placed by time, each goes on
// the line before or after the other's, as the singer's timings say. Each
// must fit one line only between the dividing tags, and no other timing
// there may fit either line: in a chorus sung again, the earlier timing is
// rather a line of the copy before, and a third timing for one of the lines
// makes the crossing a stray's doing.
std::vector<PlacementSuggestion> PlaceSwappedPairs(const std::vector<Line>& lines,
                                                   const std::vector<std::size_t>& dividers,
                                                   const std::vector<UnmatchedTiming>& timings,
                                                   const std::vector<std::size_t>& byTime) {
    std::vector<PlacementSuggestion> placed;
    const std::vector<std::int64_t> highest = HighestTimesSoFar(lines, dividers);
    auto gapOf = [&](std::int64_t time) {
        return static_cast<std::size_t>(std::lower_bound(highest.begin(), highest.end(), time) -
                                        highest.begin());
    };
    auto fits = [&](const SyllableKey& syllable, std::size_t line) {
        return FitsExactly(syllable, lines[line].opening);
    };
    std::size_t currentGap = dividers.size() + 1;
    std::size_t gapBegin = 0;   // where the current gap's timings begin in byTime
    std::size_t takenUpTo = 0;  // lines before this are paired already
    for (std::size_t k = 0; k + 1 < byTime.size(); ++k) {
        const std::size_t a = byTime[k];
        const std::size_t b = byTime[k + 1];
        const std::size_t g = gapOf(timings[a].hundredths);
        if (g != currentGap) {
            currentGap = g;
            gapBegin = k;
        }
        if (timings[a].hundredths == timings[b].hundredths || gapOf(timings[b].hundredths) != g) {
            continue;
        }
        const std::size_t first = g > 0 ? dividers[g - 1] + 1 : 0;
        const std::size_t last = g < dividers.size() ? dividers[g] : lines.size();
        if (last - first > 4 * kLookAround || last - first < 2) {
            continue;  // a stretch lost anyway, or no room for two
        }
        const SyllableKey early = KeyOf(timings[a]);
        const SyllableKey late = KeyOf(timings[b]);
        std::optional<std::size_t> earlyLine;
        std::optional<std::size_t> lateLine;
        bool several = false;
        for (std::size_t line = first; line < last && !several; ++line) {
            if (fits(early, line)) {
                several = earlyLine.has_value();
                earlyLine = line;
            }
            if (fits(late, line)) {
                several = several || lateLine.has_value();
                lateLine = line;
            }
        }
        if (several || !earlyLine || !lateLine || *lateLine + 1 != *earlyLine ||
            *lateLine < takenUpTo || lines[*lateLine].time || lines[*earlyLine].time) {
            continue;
        }
        bool third = false;
        for (std::size_t other = gapBegin;
             other < byTime.size() && !third && gapOf(timings[byTime[other]].hundredths) == g;
             ++other) {
            const std::size_t o = byTime[other];
            if (o != a && o != b) {
                const SyllableKey key = KeyOf(timings[o]);
                third = fits(key, *lateLine) || fits(key, *earlyLine);
            }
        }
        if (third) {
            continue;
        }
        placed.push_back({a, static_cast<std::int64_t>(*lateLine) + 1, Confidence::kSure});
        placed.push_back({b, static_cast<std::int64_t>(*earlyLine) + 1, Confidence::kSure});
        takenUpTo = *earlyLine + 1;
        ++k;
    }
    return placed;
}

// How far from its line a record's borrowed letters are looked for: a slip
// onto a neighbour's letters is nearly always a line or two away, and each
// line further lets in as many strays (which often carry a nearby line's
// letters, and whose line's own record may be the one missing).
constexpr std::size_t kBorrowedLettersReach = 2;

// Two tags whose lines in between would each get less than this (in
// hundredths) on average: no song is sung that fast, so one of the two is on
// the wrong line, most likely a record the pass took for a line far from its
// own (a line that opens like it, many lines on).
constexpr std::int64_t kShortestLineOnAverage = 80;

// Marks as astray both tags of every two in a row that leave too little time
// for the lines between them. Empty lines are not sung, and count for none.
bool MarkSqueezedTags(const std::vector<Line>& lines, const std::vector<std::size_t>& tagged,
                      std::vector<bool>& astray) {
    bool any = false;
    for (std::size_t k = 1; k < tagged.size(); ++k) {
        const std::size_t from = tagged[k - 1];
        const std::size_t to = tagged[k];
        std::int64_t sung = 0;
        for (std::size_t line = from + 1; line <= to; ++line) {
            sung += lines[line].length > (lines[line].time ? kTimeTagLength : 0) ? 1 : 0;
        }
        if (sung >= 2 && *lines[to].time - *lines[from].time < sung * kShortestLineOnAverage) {
            astray[from] = astray[to] = true;
            any = true;
        }
    }
    return any;
}

// Two records with a line's letters closer than this (in hundredths): one of
// them is the line's, the other a stray tapped after it or the record of the
// line's next copy, and the song's course, which takes whichever keeps it
// rising, cannot tell which.
constexpr std::int64_t kTwinRecords = 500;

// Whether a timing other than `timing`, not placed yet, fits `opening` exactly
// within kTwinRecords of it. `byTime` holds every timing, by time.
bool TwinNearby(std::size_t timing, const Opening& opening,
                const std::vector<UnmatchedTiming>& timings, const std::vector<std::size_t>& byTime,
                const std::vector<bool>& suggested) {
    const std::int64_t time = timings[timing].hundredths;
    auto other = std::lower_bound(
        byTime.begin(), byTime.end(), time - kTwinRecords + 1,
        [&](std::size_t k, std::int64_t from) { return timings[k].hundredths < from; });
    for (; other != byTime.end() && timings[*other].hundredths < time + kTwinRecords; ++other) {
        if (*other != timing && !suggested[*other] &&
            FitsExactly(KeyOf(timings[*other]), opening)) {
            return true;
        }
    }
    return false;
}

// A timing closer than this (in hundredths) to a tag crowds it: lines are
// seldom sung less than a second apart, and the tag's record is the line's
// own, so such a timing is more likely a stray, or a syllable within a line.
constexpr std::int64_t kCrowded = 100;

// Whether a tag's time (of `tagTimes`, in order) lies within kCrowded of `time`.
bool CrowdsATag(std::int64_t time, const std::vector<std::int64_t>& tagTimes) {
    const auto near = std::lower_bound(tagTimes.begin(), tagTimes.end(), time - kCrowded + 1);
    return near != tagTimes.end() && *near < time + kCrowded;
}

// A gap of one untagged line between two tags, and one timing that fits it
// not at all, but fits exactly a tagged line close by: the record of this
// line carrying a neighbour's letters (a slip of whoever timed the song).
// That neighbour has its own tag, so the record can time nothing but the
// one line left. A record that also fits an untagged line close by may be
// that line's, and is left alone.
std::optional<PlacementSuggestion> PlaceByPosition(const Gap& gap, const std::vector<Line>& lines,
                                                   const std::vector<UnmatchedTiming>& timings) {
    if (gap.acrossTags || gap.lines.size() != 1 || gap.timings.size() != 1 || !gap.opener ||
        !gap.closer) {
        return std::nullopt;
    }
    const std::size_t line = gap.lines.front();
    const SyllableKey syllable = KeyOf(timings[gap.timings.front()]);
    bool tagged = false;
    bool untagged = false;
    const std::size_t from = line > kBorrowedLettersReach ? line - kBorrowedLettersReach : 0;
    const std::size_t to = std::min(lines.size(), line + kBorrowedLettersReach + 1);
    for (std::size_t k = from; k < to; ++k) {
        if (k != line && FitsExactly(syllable, lines[k].opening)) {
            // The closing line fitting is that line's own record, before a
            // tag it borrowed from further on, as likely as a slip.
            (lines[k].time && k != line + 1 ? tagged : untagged) = true;
        }
    }
    if (!tagged || untagged) {
        return std::nullopt;
    }
    return PlacementSuggestion{gap.timings.front(), static_cast<std::int64_t>(line) + 1,
                               Confidence::kSure};
}

// The exact fits the tagged lines inside a gap offer (their first two
// characters and their first two letters, each pair in 32 bits), sorted: a
// gap the pass went astray in may reach across many tags, and a timing is
// looked up rather than compared with each of them.
class ExactFitsOfTags {
  public:
    void Collect(const Gap& gap, const std::vector<Line>& lines) {
        keys_.clear();
        const std::size_t first = gap.opener ? *gap.opener + 1 : 0;
        const std::size_t last = gap.closer ? *gap.closer : lines.size();
        for (std::size_t k = first; k < last; ++k) {
            if (lines[k].time) {
                keys_.push_back(lines[k].opening.chars);
                keys_.push_back(lines[k].opening.letters);
            }
        }
        std::sort(keys_.begin(), keys_.end());
    }
    // As FitsExactly would answer for one of the lines. A pair of letters
    // never holds a blank or a mark, so the two kinds of key cannot meet by
    // mistake.
    bool AnyFits(const SyllableKey& syllable) const {
        return (syllable.chars[0] != 0 &&
                std::binary_search(keys_.begin(), keys_.end(), Pack(syllable.chars))) ||
               (syllable.letterCount == 2 &&
                std::binary_search(keys_.begin(), keys_.end(), Pack(syllable.letters)));
    }

  private:
    std::vector<std::uint32_t> keys_;
};

// Places the timings of one gap on its lines: the assignment that keeps
// their order, gives each line at most one timing and fits best, ties broken
// by how near each line lies to where its timing's time puts it. Then each
// placed timing is sure when nothing else in its reach fits as well.
// What placing needs a gap at a time, kept from gap to gap: a song in which
// the matching pass lost many lines has thousands of small gaps.
struct Scratch {
    std::vector<SyllableKey> syllables;
    std::vector<LineKey> keys;
    std::vector<int> fit;
    std::vector<double> best;
    std::vector<std::size_t> placedOn;
    ExactFitsOfTags tagsInside;
};

void PlaceInGap(const Gap& gap, std::u16string_view text, const std::vector<Line>& lines,
                const std::vector<UnmatchedTiming>& timings,
                const std::vector<bool>& exactElsewhere, const Course& course,
                const std::vector<bool>& claimed, Scratch& scratch,
                std::vector<PlacementSuggestion>& suggestions) {
    const std::size_t n = gap.timings.size();
    const std::size_t m = gap.lines.size();
    if (n == 0 || m == 0 || n * m > kLargestGap) {
        return;
    }
    std::vector<SyllableKey>& syllables = scratch.syllables;
    syllables.clear();
    for (std::size_t timing : gap.timings) {
        syllables.push_back(KeyOf(timings[timing]));
    }
    std::vector<LineKey>& keys = scratch.keys;
    keys.clear();
    for (std::size_t line : gap.lines) {
        keys.push_back(KeyOf(text.substr(lines[line].start, lines[line].length)));
    }
    std::vector<int>& fit = scratch.fit;
    fit.assign(n * m, kNoFit);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            // A line a swapped pair took is fitted by nothing else.
            fit[i * m + j] = claimed[gap.lines[j]] ? kNoFit : FitOf(syllables[i], keys[j]);
        }
    }
    // Where a timing's time puts it among the gap's lines, when both ends of
    // the gap have times: the lines of a gap share its time evenly.
    auto expectedLine = [&](std::size_t i) -> std::optional<double> {
        if (gap.from == std::numeric_limits<std::int64_t>::min() ||
            gap.to == std::numeric_limits<std::int64_t>::max() || gap.to <= gap.from) {
            return std::nullopt;
        }
        const double share = static_cast<double>(timings[gap.timings[i]].hundredths - gap.from) /
                             static_cast<double>(gap.to - gap.from);
        return share * static_cast<double>(m) - 0.5;
    };
    // A tie-breaker, less than any step of fit.
    auto nearness = [&](std::size_t i, std::size_t j) {
        const std::optional<double> expected = expectedLine(i);
        return expected ? 0.25 / (1.0 + std::abs(*expected - static_cast<double>(j))) : 0.0;
    };
    auto plausible = [&](std::size_t i, std::size_t j) {
        const std::optional<double> expected = expectedLine(i);
        return m == 1 || !expected ||
               std::abs(*expected - static_cast<double>(j)) <= kPlausibleDistance;
    };

    // best[i][j]: the best total for the first i timings on the first j lines.
    const std::size_t width = m + 1;
    std::vector<double>& best = scratch.best;
    best.assign((n + 1) * width, 0.0);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            double value = std::max(best[(i - 1) * width + j], best[i * width + j - 1]);
            if (const int f = fit[(i - 1) * m + (j - 1)]; f > kNoFit) {
                value = std::max(value, best[(i - 1) * width + j - 1] + f + nearness(i - 1, j - 1));
            }
            best[i * width + j] = value;
        }
    }
    std::vector<std::size_t>& placedOn = scratch.placedOn;
    placedOn.assign(n, m);  // m: not placed
    for (std::size_t i = n, j = m; i > 0 && j > 0;) {
        const double here = best[i * width + j];
        if (here == best[(i - 1) * width + j]) {
            --i;
        } else if (here == best[i * width + j - 1]) {
            --j;
        } else {
            placedOn[i - 1] = j - 1;
            --i;
            --j;
        }
    }

    if (gap.acrossTags) {
        scratch.tagsInside.Collect(gap, lines);
    }
    // One timing and one line between two trusted tags: the line's record,
    // whatever lines beyond the tags its letters fit as well.
    const bool lone = n == 1 && m == 1 && gap.opener && gap.closer;

    // A placed timing's reach: the lines between those of the timings placed
    // before and after it; its rivals: the unplaced timings between those.
    std::size_t previous = 0;  // first line in reach
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = placedOn[i];
        if (j == m) {
            continue;
        }
        std::size_t nextPlaced = i + 1;
        while (nextPlaced < n && placedOn[nextPlaced] == m) {
            ++nextPlaced;
        }
        const std::size_t reachEnd = nextPlaced < n ? placedOn[nextPlaced] : m;
        const int f = fit[i * m + j];
        bool rivals = false;
        for (std::size_t k = previous; k < reachEnd && !rivals; ++k) {
            rivals = k != j && fit[i * m + k] >= f;
        }
        std::size_t firstRival = i;
        while (firstRival > 0 && placedOn[firstRival - 1] == m) {
            --firstRival;
        }
        for (std::size_t r = firstRival; r < nextPlaced && !rivals; ++r) {
            rivals = r != i && fit[r * m + j] >= f;
        }
        // Across tags the pass went astray on, a tagged line the timing fits
        // exactly is a rival too: the pass ran ahead and gave that line the
        // record of a later copy of it, and this is as likely its own. Only
        // the song's course, running through this line with this timing,
        // tells them apart.
        if (gap.acrossTags && !rivals && !course.RunsThrough(gap.timings[i], gap.lines[j])) {
            rivals = scratch.tagsInside.AnyFits(syllables[i]);
        }
        // Across tags, the next line may carry a tag earlier than the
        // timing that the course does not set aside. The timing then runs
        // against it, and is rather that line's own record with this line's
        // letters: the two records swapped their syllables, and the pass
        // gave the next line this line's record. So with a line before that
        // keeps a later tag, unless an earlier timing of the gap may be that
        // line's own record (then its tag came from further on).
        if (gap.acrossTags && !rivals) {
            const std::int64_t time = timings[gap.timings[i]].hundredths;
            const std::size_t after = gap.lines[j] + 1;
            rivals = after < lines.size() && lines[after].time && !course.off[after] &&
                     *lines[after].time < time;
            const std::size_t before = gap.lines[j] > 0 ? gap.lines[j] - 1 : lines.size();
            if (!rivals && before < lines.size() && lines[before].time && !course.off[before] &&
                *lines[before].time > time) {
                const LineKey key = KeyOf(TextOf(text, lines[before]));
                rivals = true;
                for (std::size_t r = 0; r < n && rivals; ++r) {
                    const std::int64_t other = timings[gap.timings[r]].hundredths;
                    rivals = r == i || (other < time ? FitOf(syllables[r], key) < kNear
                                                     : other >= *lines[before].time);
                }
            }
        }
        PlacementSuggestion suggestion;
        suggestion.timing = gap.timings[i];
        suggestion.line = static_cast<std::int64_t>(gap.lines[j]) + 1;
        // A near fit is common by chance (one letter of two): it is sure
        // only on a line where the timing's time puts it, or the one line
        // the timings placed around it leave it.
        // ... nor where a line beyond the gap's tags fits it exactly.
        const bool exactOnly = gap.acrossTags || (!plausible(i, j) && reachEnd - previous > 1) ||
                               (exactElsewhere[gap.timings[i]] && !lone);
        const int sureFrom = exactOnly ? kExact : kNear;
        suggestion.confidence = f >= sureFrom && !rivals ? Confidence::kSure : Confidence::kMaybe;
        suggestions.push_back(suggestion);
        previous = j + 1;
    }
}

}  // namespace

std::optional<UnmatchedTiming> TimingOfItem(std::u16string_view item) {
    const std::optional<TagTime> tag = ReadWellFormedTag(item);
    if (!tag) {
        return std::nullopt;
    }
    UnmatchedTiming timing;
    timing.hundredths = HundredthsOf(*tag);
    timing.syllable = std::u16string(item.substr(kTimeTagLength));
    return timing;
}

std::vector<UnmatchedTiming> DistinctTimings(const UnmatchedList& unmatched) {
    std::vector<UnmatchedTiming> timings;
    unmatched.ForEachDistinct([&](std::u16string_view item) {
        if (std::optional<UnmatchedTiming> timing = TimingOfItem(item)) {
            timings.push_back(std::move(*timing));
        }
    });
    return timings;
}

std::vector<PlacementSuggestion> SuggestPlacements(std::u16string_view text,
                                                   const std::vector<UnmatchedTiming>& timings) {
    if (timings.empty()) {
        return {};
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return {};  // far beyond any lyrics the program reads
    }
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
    std::vector<std::size_t> tagged;  // indexes into lines
    LineWalk walk(text, LineEnds::kCrLf);
    while (!walk.AtEnd()) {
        const WalkedLine walked = walk.Next();
        Line line;
        line.start = static_cast<std::uint32_t>(walked.start);
        line.length = static_cast<std::uint32_t>(walked.text.size());
        if (const std::optional<TagTime> tag = ReadWellFormedTag(walked.text)) {
            line.time = HundredthsOf(*tag);
            tagged.push_back(lines.size());
        }
        line.opening = OpeningOf(TextOf(text, line));
        lines.push_back(line);
    }
    std::vector<std::size_t> byTime(timings.size());
    for (std::size_t k = 0; k < byTime.size(); ++k) {
        byTime[k] = k;
    }
    std::stable_sort(byTime.begin(), byTime.end(), [&](std::size_t a, std::size_t b) {
        return timings[a].hundredths < timings[b].hundredths;
    });

    const std::vector<std::size_t> everyByTime = byTime;
    std::vector<Gap> gaps = GapsBetween(lines, tagged, timings, byTime);
    // Between adjacent tags, a timing is looked for beside them whether or
    // not they are trusted: a tag the pass put on the wrong line is what
    // leaves that line's own record over.
    std::vector<Gap> betweenAdjacentTags;
    for (const Gap& gap : gaps) {
        if (gap.lines.empty()) {
            betweenAdjacentTags.push_back(gap);
        }
    }
    // A gap holding more timings than it has lines for, by more than a
    // stray record or two, is a place where the matching pass went astray:
    // it took a record for a line further on (a chorus sung again, a word
    // that fits a later line), and the tags at its ends tell nothing about
    // where the lines beyond them belong. Those tags stop dividing the song;
    // what is placed across them is sure only when it fits exactly.
    std::vector<bool> astray(lines.size(), false);
    bool anyAstray = false;
    // So is a tag that several timings contradict.
    const Evidence evidence = ContradictedTags(lines, tagged, timings);
    const std::vector<std::uint8_t>& contradicted = evidence.contradicted;
    const Course course = TagsOffCourse(lines, tagged, timings);
    const std::vector<bool>& offCourse = course.off;
    for (std::size_t t : tagged) {
        if (offCourse[t] || contradicted[t] >= kContradictions) {
            astray[t] = true;
            anyAstray = true;
        }
    }
    for (const Gap& gap : gaps) {
        if (gap.timings.size() > gap.lines.size() + kStraysAGap) {
            anyAstray = true;
            if (gap.opener) {
                astray[*gap.opener] = true;
            }
            if (gap.closer) {
                astray[*gap.closer] = true;
            }
        }
    }
    // And so are two tags that squeeze the lines between them.
    anyAstray = MarkSqueezedTags(lines, tagged, astray) || anyAstray;
    std::vector<std::size_t> trusted;
    for (std::size_t t : tagged) {
        if (!astray[t]) {
            trusted.push_back(t);
        }
    }
    // Swapped pairs before the letters, which would mislead the rest.
    std::vector<PlacementSuggestion> suggestions =
        PlaceSwappedPairs(lines, trusted, timings, byTime);
    std::vector<bool> claimed(lines.size(), false);
    std::vector<bool> suggested(timings.size(), false);
    const auto markPlaced = [&](std::size_t from) {
        for (std::size_t k = from; k < suggestions.size(); ++k) {
            suggested[suggestions[k].timing] = true;
            claimed[static_cast<std::size_t>(suggestions[k].line - 1)] = true;
        }
    };
    markPlaced(0);
    if (!suggestions.empty()) {
        std::erase_if(byTime, [&](std::size_t k) { return suggested[k]; });
    }
    if (anyAstray || !suggestions.empty()) {
        gaps = GapsBetween(lines, trusted, timings, byTime);
    }
    // A timing on the song's likely course, on a line whose tag lies off
    // it: the pass gave that line a record from elsewhere, and this is the
    // line's own. It goes there before the letters are weighed, which would
    // send it to a later copy of the line.
    const std::size_t beforeCourse = suggestions.size();
    for (const auto& [line, timing] : course.fitsOnTaggedLines) {
        if (offCourse[line] && !suggested[timing] && !claimed[line]) {
            const bool twin =
                TwinNearby(timing, lines[line].opening, timings, everyByTime, suggested);
            const bool closeRival = !course.closeRival.empty() && course.closeRival[timing];
            suggestions.push_back({timing, static_cast<std::int64_t>(line) + 1,
                                   twin || closeRival ? Confidence::kMaybe : Confidence::kSure});
            suggested[timing] = true;
            claimed[line] = true;
        }
    }
    if (suggestions.size() > beforeCourse) {
        for (Gap& gap : gaps) {
            std::erase_if(gap.timings, [&](std::size_t timing) { return suggested[timing]; });
        }
    }

    Scratch scratch;
    const std::size_t beforeLetters = suggestions.size();
    for (const Gap& gap : gaps) {
        PlaceInGap(gap, text, lines, timings, evidence.exactElsewhere, course, claimed, scratch,
                   suggestions);
    }
    markPlaced(beforeLetters);
    // What the letters left unplaced, the lines' positions may still place:
    // a record carrying a neighbour's letters.
    for (const Gap& gap : gaps) {
        if (gap.timings.size() == 1 && !suggested[gap.timings.front()]) {
            const std::optional<PlacementSuggestion> placed = PlaceByPosition(gap, lines, timings);
            if (placed && !claimed[static_cast<std::size_t>(placed->line - 1)]) {
                suggestions.push_back(*placed);
                suggested[placed->timing] = true;
                claimed[static_cast<std::size_t>(placed->line - 1)] = true;
            }
        }
    }
    // Beside the tags at the ends of a gap whose lines all took a timing.
    const std::size_t beforeEnds = suggestions.size();
    for (const Gap& gap : gaps) {
        if (!gap.lines.empty()) {
            PlaceBesideTags(gap, text, lines, timings, suggested, claimed, suggestions);
        }
    }
    markPlaced(beforeEnds);
    for (Gap& gap : betweenAdjacentTags) {
        std::erase_if(gap.timings, [&](std::size_t timing) { return suggested[timing]; });
        PlaceBesideTags(gap, text, lines, timings, suggested, claimed, suggestions);
    }
    // A timing crowding a tag starts a line only maybe, beside that tag as
    // well: a stray tapped just after a line's record is as common there as
    // a line's record just after a stray the pass took for it.
    std::vector<std::int64_t> tagTimes;
    tagTimes.reserve(tagged.size());
    for (std::size_t t : tagged) {
        tagTimes.push_back(*lines[t].time);
    }
    std::sort(tagTimes.begin(), tagTimes.end());
    for (PlacementSuggestion& suggestion : suggestions) {
        if (suggestion.confidence == Confidence::kSure &&
            CrowdsATag(timings[suggestion.timing].hundredths, tagTimes)) {
            suggestion.confidence = Confidence::kMaybe;
        }
    }
    // Two placed timings as close as that are as likely a line's record and
    // a stray as two lines: neither is sure.
    std::sort(suggestions.begin(), suggestions.end(),
              [&](const PlacementSuggestion& a, const PlacementSuggestion& b) {
                  return timings[a.timing].hundredths < timings[b.timing].hundredths;
              });
    for (std::size_t k = 1; k < suggestions.size(); ++k) {
        if (timings[suggestions[k].timing].hundredths -
                timings[suggestions[k - 1].timing].hundredths <
            kCrowded) {
            suggestions[k - 1].confidence = suggestions[k].confidence = Confidence::kMaybe;
        }
    }
    std::sort(suggestions.begin(), suggestions.end(),
              [](const PlacementSuggestion& a, const PlacementSuggestion& b) {
                  return a.timing < b.timing;
              });
    return suggestions;
}

}  // namespace cantrel
