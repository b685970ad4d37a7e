/*
 * Checks how timings the matching pass could not use are assigned to lines of the song, and how
 * sure each assignment is. A table pairs a partly tagged text and its leftover timings with the
 * expected suggestions, which are flattened to short strings so that one comparison covers timing,
 * line, confidence and order. A second test covers the step before that: reading an item back into
 * a timing and reducing an unmatched list to distinct timings.
 */
#include "core/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cantrel {
namespace {

// Lets the cases give times in seconds, as the tags in their texts do, while the timing itself
// holds whole hundredths: At(10.5, ...) becomes 1050.
UnmatchedTiming At(double seconds, std::u16string syllable) {
    // The cast cuts off the fraction, so 0.5 is added first to round to the nearest hundredth.
    // Without it, a product that lands just under a whole number through binary noise would lose a
    // hundredth. This rounds correctly for times of zero or more, which is what the cases use.
    return {static_cast<std::int64_t>(seconds * 100 + 0.5), std::move(syllable)};
}

// What a suggestion says, in one line a failure shows: "2:line 3 sure".
std::vector<std::string> Said(const std::vector<PlacementSuggestion>& suggestions) {
    // The strings keep the order of the suggestions, so a change in that order fails a case just
    // as a wrong line does.
    std::vector<std::string> said;
    for (const PlacementSuggestion& s : suggestions) {
        said.push_back(std::to_string(s.timing) + ":line " + std::to_string(s.line) +
                       (s.confidence == Confidence::kSure ? " sure" : " maybe"));
    }
    return said;
}

// Each case: a song as the matching pass left it, the timings it gave up on,
// and what the placement makes of them.
TEST(PlacementTest, PlacesEachTimingOnTheLineItMostLikelyTimes) {
    // Each case stands alone, with its own text and timings, and nothing carries over from one to
    // the next. Their order matters only for reading: a label that starts with dots continues the
    // label before it, so such cases have to stay together when one is moved or inserted.
    struct Case {
        // Printed when the case fails. It states the rule being held, since the strings compared
        // show only the outcome.
        const char* what;
        // A tag at the start of a line means the pass gave that line a time, rightly or not; a
        // line without one is still open. Lines are counted by CR LF and not by the pieces of the
        // literal: "Harbour " and "wall" are often split in the source but make one line. Tags
        // need not rise: one case has 00:20.00 after 00:30.00, and that tag is then treated as
        // borrowed from another line.
        std::u16string text;
        std::vector<UnmatchedTiming> timings;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a quote before the first word, which the pass skips",
         u"[00:10.00]Morning light\r\n'Cause I said\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"'C")},
         {"0:line 2 sure"}},
        {"an accented first letter",
         u"[00:10.00]Morning light\r\n\u00C9lan vital\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"\u00C9l")},
         {"0:line 2 sure"}},
        {"one wrong letter",
         u"[00:10.00]Morning light\r\nHarbour wall\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Hx")},
         {"0:line 2 sure"}},
        {"one letter only",
         u"[00:10.00]Morning light\r\nHarbour wall\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"H ")},
         {"0:line 2 sure"}},
        {"a later word's letters after a dash",
         u"[00:10.00]Morning light\r\nOh-yeah we go\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Ye")},
         {"0:line 2 sure"}},
        {"two timings in one gap keep their order, one line each",
         u"[00:10.00]Morning\r\nHarbour wall\r\nHarbour gate\r\n[00:30.00]Evening\r\n",
         {At(14, u"Ha"), At(22, u"Ha")},
         {"0:line 2 sure", "1:line 3 sure"}},
        {"one timing for two lines that start alike: the nearer in time, not sure",
         u"[00:10.00]Morning\r\nHarbour wall\r\nHarbour gate\r\n[00:30.00]Evening\r\n",
         {At(24, u"Ha")},
         {"0:line 3 maybe"}},
        {"a repeated line: the better fit is sure, the other not placed over it",
         u"[00:10.00]Morning\r\nSilver moon\r\nGolden sun\r\n[00:30.00]Evening\r\n",
         {At(22, u"Go")},
         {"0:line 3 sure"}},
        {"a record that fits nothing gets nothing",
         u"[00:10.00]Morning light\r\nHarbour wall\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Qz")},
         {}},
        {"a timing outside the gap's times is not placed there",
         u"[00:10.00]Morning light\r\nHarbour wall\r\n[00:20.00]Evening falls\r\nCoda\r\n",
         {At(25, u"Ha")},
         {}},
        {"before the first tagged line and after the last",
         u"Intro words\r\n[00:10.00]Morning light\r\n[00:20.00]Evening falls\r\nOutro words\r\n",
         {At(2, u"In"), At(30, u"Ou")},
         {"0:line 1 sure", "1:line 4 sure"}},
        {"where the pass went astray, only exact fits are sure across its tags",
         // Line 2 took a record from further on: the timings of lines 3 and
         // 4 pile up before it, with no line there for them.
         u"[00:10.00]Morning\r\n[00:40.00]Silver moon\r\nGolden sun\r\nHarbour "
         u"wall\r\n[00:44.00]Evening\r\n",
         {At(14, u"Go"), At(18, u"Hx"), At(21, u"Qq")},
         {"0:line 3 sure", "1:line 4 maybe"}},
        {"a tag that three timings contradict divides nothing",
         // Line 5 took a later record: the timings of lines 6 to 8 fall in
         // the gap before it, where no line fits them.
         u"[00:10.00]Alpha\r\nQuiet one\r\nQuiet two\r\nQuiet three\r\n[00:50.00]Golden\r\n"
         u"Morning bright\r\nEvening star\r\nHarbour wall\r\n[01:00.00]Final\r\n",
         {At(14, u"Mo"), At(18, u"Ev"), At(22, u"Ha")},
         {"0:line 6 sure", "1:line 7 sure", "2:line 8 sure"}},
        {"two timings that fit beyond a tag outweigh it, one fitting the tagged line itself, "
         "which it joins",
         // Line 3 took a record from further on: its own record ("No") and
         // line 5's ("So") come before its time.
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:40.00]Now again\r\nLike burn\r\nSo far "
         u"away\r\nTell me\r\n[00:50.00]If only\r\n",
         {At(29, u"No"), At(34, u"So")},
         {"0:line 3 sure", "1:line 5 sure"}},
        {"one timing alone does not outweigh a tag",
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:40.00]Now again\r\nLike burn\r\nSo far "
         u"away\r\nTell me\r\n[00:50.00]If only\r\n",
         {At(34, u"So")},
         {}},
        {"after a tag that looks right, a record repeating its line's letters is left alone",
         u"[00:10.00]Morning light\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Mo")},
         {}},
        {"a tag taken from the untagged line before: the line's own record goes beside it",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(15, u"Mo")},
         {"0:line 3 sure"}},
        {"a tag earlier than the one before it is borrowed too",
         u"[00:30.00]Alpha\r\n[00:20.00]Morning light\r\n[00:40.00]Evening\r\n",
         {At(35, u"Mo")},
         {"0:line 2 sure"}},
        {"a tag taken from a later record: the line's own, before it, goes beside it",
         u"[00:10.00]Alpha\r\n[00:20.00]Morning light\r\nQuiet\r\n",
         {At(15, u"Mo")},
         {"0:line 2 sure"}},
        {"two timings for one tagged line: neither",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(14, u"Mo"), At(16, u"Mo")},
         {}},
        {"a borrowed tag's own record goes beside it when the gap after it has a line, timed",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\nHarbour "
         u"wall\r\n[00:30.00]Evening\r\n",
         {At(15, u"Mo"), At(22, u"Ha")},
         {"0:line 3 sure", "1:line 4 sure"}},
        {"... not when it comes after that line's timing",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\nHarbour "
         u"wall\r\n[00:30.00]Evening\r\n",
         {At(25, u"Mo"), At(20, u"Ha")},
         {"1:line 4 sure"}},
        {"a timing fitting both a borrowed tag's line and the untagged line before it is not "
         "placed beside the tag",
         u"[00:05.00]Alpha\r\nMorning star\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(15, u"Mo")},
         {}},
        {"swapped syllables: the record after a borrowed tag carries the line before's letters",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(15, u"Qu")},
         {"0:line 3 sure"}},
        {"... also when the gap after that tag has lines, each of them timed",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\nHarbour "
         u"wall\r\n[00:30.00]Evening\r\n",
         {At(15, u"Qu"), At(22, u"Ha")},
         {"0:line 3 sure", "1:line 4 sure"}},
        {"... not when a line of that gap is left untimed: the timing may be its own",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\nHarbour "
         u"wall\r\n[00:30.00]Evening\r\n",
         {At(15, u"Qu")},
         {}},
        {"... and beside a closing tag, with the untagged line after it, only maybe",
         u"[00:05.00]Alpha\r\nHarbour wall\r\n[00:20.00]Morning light\r\nQuiet "
         u"hour\r\n[00:30.00]Evening\r\n",
         {At(8, u"Ha"), At(15, u"Qu")},
         {"0:line 2 sure", "1:line 3 maybe"}},
        {"... but not when the line before has its own timing",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(7, u"Qu"), At(15, u"Qu")},
         {"0:line 2 sure"}},
        {"a record with a tagged neighbour's letters times the one line left between its tags",
         u"[00:10.00]Morning light\r\nQuiet hour\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Mo")},
         {"0:line 2 sure"}},
        {"... not when an untagged line close by has those letters too",
         u"[00:10.00]Morning light\r\nQuiet hour\r\n[00:20.00]Evening falls\r\nMorning "
         u"so\r\n",
         {At(15, u"Mo")},
         {}},
        {"... nor the closing line's: rather its own record, before a tag it borrowed",
         u"[00:10.00]Morning light\r\nQuiet hour\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Ev")},
         {}},
        {"a timing within a second of a tag, by position or by letters, is only maybe",
         u"[00:10.00]Morning light\r\nQuiet hour\r\n[00:20.00]Evening falls\r\nHarbour "
         u"wall\r\n[00:30.00]Final\r\n",
         {At(10.5, u"Mo"), At(29.2, u"Ha")},
         {"0:line 2 maybe", "1:line 4 maybe"}},
        {"two records that swapped their syllables: each on the line its time gives it",
         u"[00:10.00]Morning\r\nQuiet hour\r\nSilver moon\r\n[00:30.00]Evening\r\n",
         {At(15, u"Si"), At(22, u"Qu")},
         {"0:line 2 sure", "1:line 3 sure"}},
        {"... not when a third timing fits one of the lines",
         u"[00:10.00]Morning\r\nQuiet hour\r\nSilver moon\r\n[00:30.00]Evening\r\n",
         {At(12, u"Si"), At(18, u"Qu"), At(25, u"Si")},
         {"1:line 2 sure", "2:line 3 sure"}},
        {"... nor when it has letters no line close by has",
         u"[00:10.00]Morning light\r\nQuiet hour\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Zq")},
         {}},
        {"the pass ran ahead by a repeat: the timings the song's course runs through go on "
         "the tagged lines, not on the later copies",
         // Lines 3 and 4 took the records of lines 6 and 7; their own
         // records, and those of lines 2 and 5, come before line 3's time.
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[01:00.00]Now again\r\n[01:05.00]So far "
         u"away\r\nLike burn\r\nNow again\r\nSo far away\r\n[01:10.00]If only\r\n",
         {At(20, u"Qu"), At(30, u"No"), At(35, u"So"), At(40, u"Li")},
         {"0:line 2 sure", "1:line 3 sure", "2:line 4 sure", "3:line 5 sure"}},
        {"across tags the pass went astray on, a tagged line fitting as well makes a timing "
         "only maybe",
         // Strays crowd the gap before line 3, so its tag divides nothing;
         // "Te" may be line 3's own record as well as line 5's.
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:40.00]Tell me now\r\nGolden sun\r\nTell me "
         u"now\r\n[00:50.00]Evening\r\n",
         {At(14, u"Xq"), At(17, u"Zq"), At(20, u"Te"), At(24, u"Wq")},
         {"2:line 5 maybe"}},
        {"a tag that leaves its lines too little time divides nothing",
         // Five lines sung in two seconds: line 6 took a record from far on.
         u"[00:10.00]Alpha\r\nMorning star\r\nEvening sky\r\nHarbour wall\r\nGolden "
         u"sun\r\n[00:12.00]Silver moon\r\nQuiet hour\r\n[00:40.00]Final\r\n",
         {At(25, u"Ha")},
         {"0:line 4 sure"}},
        {"... with time enough for them, it still does",
         u"[00:10.00]Alpha\r\nMorning star\r\nEvening sky\r\nHarbour wall\r\nGolden "
         u"sun\r\n[00:20.00]Silver moon\r\nQuiet hour\r\n[00:40.00]Final\r\n",
         {At(25, u"Ha")},
         {}},
        {"two placed timings less than a second apart: neither is sure",
         u"[00:10.00]Morning\r\nHarbour wall\r\nGolden sun\r\n[00:30.00]Evening\r\n",
         {At(15, u"Ha"), At(15.5, u"Go")},
         {"0:line 2 maybe", "1:line 3 maybe"}},
        {"a line given its own record lends the tag after it nothing: a record repeating that "
         "tag's letters is left alone",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(7, u"Qu"), At(15, u"Mo")},
         {"0:line 2 sure"}},
        {"a record within a second of the tag it goes beside is only maybe",
         u"[00:05.00]Alpha\r\nQuiet hour\r\n[00:10.00]Morning light\r\n[00:20.00]Evening\r\n",
         {At(10.5, u"Mo")},
         {"0:line 3 maybe"}},
        {"two records with the letters of a tagged line off the course, seconds apart: the "
         "one it runs through is only maybe",
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:40.00]Now again\r\nLike burn\r\nSo far "
         u"away\r\nTell me\r\n[00:50.00]If only\r\n",
         {At(29, u"No"), At(31, u"No"), At(34, u"So")},
         {"1:line 3 maybe", "2:line 5 sure"}},
        {"a tagged line's letters three lines from the one line left are too far to be a slip",
         u"[00:05.00]Morning light\r\n[00:08.00]Alpha\r\n[00:10.00]Beta\r\nQuiet "
         u"hour\r\n[00:20.00]Evening falls\r\n",
         {At(15, u"Mo")},
         {}},
        {"a near fit far from where its time puts it is sure when the order leaves it no "
         "other line",
         u"[00:10.00]Alpha\r\nAnd hear love\r\nIn morning\r\n[00:30.00]Queen\r\n",
         {At(26, u"Dn"), At(28, u"In")},
         {"0:line 2 sure", "1:line 3 sure"}},
        {"a tag the pass may have taken from the untagged line after it, which opens alike: a "
         "near fit before it goes beside it",
         u"[00:10.00]Alpha\r\n[00:20.00]Now again\r\nNo more\r\n[00:30.00]Evening\r\n",
         {At(15, u"Nx")},
         {"0:line 2 sure"}},
        {"... or opens like a word of the tagged line",
         u"[00:10.00]Alpha\r\n[00:20.00]Never lost\r\nLonely\r\n[00:30.00]Evening\r\n",
         {At(15, u"Nq")},
         {"0:line 2 sure"}},
        {"... not when the line after it opens otherwise",
         u"[00:10.00]Alpha\r\n[00:20.00]Now again\r\nQuiet more\r\n[00:30.00]Evening\r\n",
         {At(15, u"Nx")},
         {}},
        {"across tags set aside (two squeezed together), a timing later than the next line's "
         "tag is that line's record with swapped letters: only maybe",
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:14.00]Silver moon\r\nDelta\r\n[00:15.00]Echo\r\n"
         u"[00:40.00]Final\r\n",
         {At(16, u"Qu")},
         {"0:line 2 maybe"}},
        {"... and sure when it comes before that tag",
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:14.00]Silver moon\r\nDelta\r\n[00:15.00]Echo\r\n"
         u"[00:40.00]Final\r\n",
         {At(12, u"Qu")},
         {"0:line 2 sure"}},
        {"... so is one earlier than the tag of the line before, which no timing of its own "
         "precedes",
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:14.00]Silver moon\r\nDelta\r\n[00:15.00]Echo\r\n"
         u"[00:40.00]Final\r\n",
         {At(12.5, u"De")},
         {"0:line 4 maybe"}},
        {"... but sure after that line's own timing: its tag came from further on",
         u"[00:10.00]Alpha\r\nQuiet hour\r\n[00:14.00]Silver moon\r\nDelta\r\n[00:15.00]Echo\r\n"
         u"[00:40.00]Final\r\n",
         {At(11, u"Sx"), At(12.5, u"De")},
         {"1:line 4 sure"}},
        {"a repeated line whose copies make courses nearly as heavy: the course's choice is only "
         "maybe",
         u"[00:10.00]Alpha\r\nNow again\r\nBravo\r\n[00:30.00]Charlie\r\n[01:30.00]Now "
         u"again\r\n[00:50.00]Delta\r\n[01:40.00]Final\r\n",
         {At(40, u"No"), At(45, u"Br")},
         {"0:line 5 maybe", "1:line 3 maybe"}},
        {"one line and one timing between two tags: a near fit is sure, whatever fits beyond "
         "the tags",
         u"[00:10.00]Morning\r\nOh-yeah we go\r\n[00:20.00]Evening falls\r\nYesterday\r\n",
         {At(15, u"Ye")},
         {"0:line 2 sure"}},
    };
    // Closeness in time lowers confidence without moving the timing. At 10.5 s a timing is half a
    // second from the tag at 10 s, and at 29.2 s it is 0.8 s from the tag at 30 s, so both are
    // only maybe. The same holds between two placed timings, at 15 s and 15.5 s. Where letters fit
    // two lines equally, time decides: "Ha" at 24 s, late in a gap from 10 s to 30 s, goes to the
    // later line, again only maybe.
    for (const Case& c : cases) {
        // The whole list is compared, so an extra suggestion fails a case as surely as a missing
        // one. EXPECT rather than ASSERT lets the remaining cases run after a failure, which shows
        // how far a changed rule reaches across the table.
        EXPECT_EQ(Said(SuggestPlacements(c.text, c.timings)), c.said) << c.what;
    }
}

// Covers both ways into the placement's input: one item's text, and a whole list of records the
// pass could not match.
TEST(PlacementTest, ReadsItemsAndDropsTheRepeatsOfARewind) {
    std::optional<UnmatchedTiming> timing = TimingOfItem(u"[01:02.40]Hi");
    // The result is optional, so the test has to stop here if it is empty; the lines below read
    // through it.
    ASSERT_TRUE(timing);
    // One minute and 2.40 seconds: 60 * 100 + 240 = 6240.
    EXPECT_EQ(timing->hundredths, 6240);
    EXPECT_EQ(timing->syllable, u"Hi");
    // Minutes need both digits. An item that does not have the exact form of a tag gives no
    // timing, rather than a guessed one.
    EXPECT_FALSE(TimingOfItem(u"[1:02.40]Hi"));

    UnmatchedList list;
    // The time bytes count fifths of a second from 0x40, so this record lies at 0.2 s and the
    // next, with 0x46, at 1.2 s.
    KasRecord a{0x40, 0x41, {'H', 'i'}};
    KasRecord b{0x40, 0x46, {'Y', 'o'}};
    list.Add(a, u"Hi");
    list.Add(b, u"Yo");
    // The other record stands between the two copies, so comparing neighbours would not reveal
    // this repeat; the earlier timings have to be taken into account as well.
    list.Add(a, u"Hi");  // read again after a rewind
    const std::vector<UnmatchedTiming> timings = DistinctTimings(list);
    // Three additions leave two timings. The size is asserted before the elements are read,
    // because indexing past the end of a vector is undefined.
    ASSERT_EQ(timings.size(), 2u);
    // The first copy keeps its place and the later one is dropped. Keeping the last copy instead
    // would put "Yo" first.
    EXPECT_EQ(timings[0].syllable, u"Hi");
    EXPECT_EQ(timings[1].syllable, u"Yo");
}

}  // namespace
}  // namespace cantrel
