/*
 * Checks how leftover timings of a matching pass are assigned to lyric lines. Song builds a text
 * with tags on chosen lines, At builds the leftover timings, and SuggestPlacements receives both;
 * Said turns its answer into short strings that are compared with the expected ones. Times agree
 * only because Song's clock and the seconds given to At are worked out from the same start and
 * step. A second test covers the way in: reading a timing from a listed item, and reducing a list
 * with repeats to distinct timings.
 */
#include "core/placement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cantrel {
namespace {

UnmatchedTiming At(double seconds, std::u16string syllable) {
    // The cast truncates, so the added 0.5 rounds to the nearest hundredth: 12.7 gives 1270 even
    // if the product lands a hair below it. This holds for times of zero or more only.
    return {static_cast<std::int64_t>(seconds * 100 + 0.5), std::move(syllable)};
}

// What a suggestion says, in one line a failure shows: "2:line 3 sure".
std::vector<std::string> Said(const std::vector<PlacementSuggestion>& suggestions) {
    std::vector<std::string> said;
    for (const PlacementSuggestion& s : suggestions) {
        said.push_back(std::to_string(s.timing) + ":line " + std::to_string(s.line) +
                       (s.confidence == Confidence::kSure ? " sure" : " maybe"));
    }
    return said;
}

// A song as the matching pass leaves it, a line a string: its lines are
// sung `step` hundredths apart (four seconds unless said) from 00:10, and
// each line given as "@text" carries the tag of its own time, so that the
// song shows how long its lines last.
std::u16string Song(std::initializer_list<std::u16string_view> lines, int step = 400) {
    std::u16string text;
    int hundredths = 1000;
    for (std::u16string_view line : lines) {
        // The empty check comes first because front() on an empty view is undefined. The marker
        // itself is cut off below and never reaches the text.
        if (!line.empty() && line.front() == u'@') {
            char tag[32];
            std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", hundredths / 6000,
                          hundredths / 100 % 60, hundredths % 100);
            // Copies the ten ASCII characters one by one into UTF-16 and leaves out the
            // terminating null. The length is ten only while the minutes fit two digits.
            text.append(tag, tag + 10);
            line.remove_prefix(1);
        }
        text += line;
        text += u"\r\n";
        // The clock moves on for untagged lines and for lines with a tag written out too, so line
        // n is at 10 + 4 * (n - 1) seconds by default. Adding a line to a song shifts the time of
        // each line after it.
        hundredths += step;
    }
    return text;
}

// Each case: a song as the matching pass left it, the timings it gave up on,
// and what the placement makes of them.
TEST(PlacementTest, PlacesEachTimingOnTheLineItMostLikelyTimes) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<UnmatchedTiming> timings;
        std::vector<std::string> said;
    };
    // Line 4, sung at 22 s, went untagged.
    const auto around = [](std::u16string_view line) {
        // A line passed with "@" is tagged 00:22.00 like its neighbours, which leaves no untagged
        // line in the song.
        return Song({u"@Morning light", u"@Silver rain", u"@Golden sun", line, u"@Evening falls",
                     u"@Quiet hour", u"@Distant shore", u"@Final words"});
    };
    const Case cases[] = {
        {"a quote before the first word, which the pass skips",
         around(u"'Cause I said"),
         {At(22, u"'C")},
         {"0:line 4 sure"}},
        {"an accented first letter",
         around(u"\u00C9lan vital"),
         {At(22, u"\u00C9l")},
         {"0:line 4 sure"}},
        {"one wrong letter", around(u"Harbour wall"), {At(22, u"Hx")}, {"0:line 4 sure"}},
        {"one letter only", around(u"Harbour wall"), {At(22, u"H ")}, {"0:line 4 sure"}},
        {"a later word's letters after a dash",
         around(u"Oh-yeah we go"),
         {At(22, u"Ye")},
         {"0:line 4 sure"}},
        {"a record that fits nothing gets nothing, whatever its time",
         around(u"Harbour wall"),
         {At(22, u"Qz")},
         {}},
        {"a record with a line's letters between two tags that leave no line for it",
         around(u"@Harbour wall"),
         {At(24, u"Ha")},
         {}},
        {"two timings in one gap keep their order, one line each",
         Song({u"@Morning light", u"@Silver rain", u"Harbour wall", u"Harbour gate",
               u"@Evening falls", u"@Quiet hour", u"@Final words"}),
         {At(18, u"Ha"), At(22, u"Ha")},
         {"0:line 3 sure", "1:line 4 sure"}},
        {"one timing for two lines that open alike: the one its time gives, not sure",
         Song({u"@Morning light", u"@Silver rain", u"Harbour wall", u"Harbour gate",
               u"@Evening falls", u"@Quiet hour", u"@Final words"}),
         {At(22, u"Ha")},
         {"0:line 4 maybe"}},
        {"before the first tagged line and after the last",
         Song({u"Intro words", u"@Morning light", u"@Silver rain", u"@Golden sun",
               u"@Evening falls", u"Outro words"}),
         {At(10, u"In"), At(30, u"Ou")},
         {"0:line 1 sure", "1:line 6 sure"}},
        {"a record that repeats the letters of the line it follows is a stray",
         around(u"@Harbour wall"),
         {At(23, u"Ha")},
         {}},
        {"line 4's record carried line 5's letters, so the pass gave line 5 its time: line "
         "5's own record goes in front of it, beside that tag",
         Song({u"@Morning light", u"@Silver rain", u"@Golden sun", u"Harbour wall",
               u"[00:22.00]Evening falls", u"@Quiet hour", u"@Distant shore", u"@Final words"}),
         {At(26, u"Ev")},
         {"0:line 5 sure"}},
        {"two records that swapped their syllables: each on the line its time gives it",
         Song({u"@Morning light", u"@Silver rain", u"Harbour wall", u"Evening falls",
               u"@Quiet hour", u"@Distant shore", u"@Final words"}),
         {At(18, u"Ev"), At(22, u"Ha")},
         {"0:line 3 sure", "1:line 4 sure"}},
        {"a record a second from a tag is not sure: as likely a stray tapped after a line's "
         "record",
         around(u"Harbour wall"),
         {At(18.5, u"Ha")},
         {"0:line 4 maybe"}},
        {"two placed timings less than a second apart: neither is sure, even in a song "
         "sung that fast",
         Song({u"@Morning light", u"@Silver rain", u"@Golden sun", u"Harbour wall",
               u"Distant shore", u"@Evening falls", u"@Quiet hour", u"@Final words"},
              90),
         {At(12.7, u"Ha"), At(13.6, u"Di")},
         {"0:line 4 maybe", "1:line 5 maybe"}},
        {"... as they are a second apart",
         Song({u"@Morning light", u"@Silver rain", u"@Golden sun", u"Harbour wall",
               u"Distant shore", u"@Evening falls", u"@Quiet hour", u"@Final words"},
              100),
         {At(13, u"Ha"), At(14, u"Di")},
         {"0:line 4 sure", "1:line 5 sure"}},
        {"the pass ran ahead by a chorus: the timings go to the copy their times give, and "
         "line 6, whose tag came from further on, takes its own beside it",
         // Lines 6 and 7 took the records of lines 10 and 11, the chorus
         // sung again; lines 6 to 9 have their own records left over.
         Song({u"@Morning light", u"@Silver rain", u"@Golden sun", u"@Evening falls",
               u"@Quiet hour", u"[00:46.00]Now again", u"[00:50.00]So far away", u"Like burn",
               u"Tell me", u"Now again", u"So far away", u"@Final words"}),
         {At(30, u"No"), At(34, u"So"), At(38, u"Li"), At(42, u"Te")},
         {"0:line 6 sure", "1:line 7 sure", "2:line 8 sure", "3:line 9 sure"}},
    };
    for (const Case& c : cases) {
        // Whole lists are compared, so an extra suggestion, another order or another confidence
        // fails as well. EXPECT lets the remaining cases run after a failure.
        EXPECT_EQ(Said(SuggestPlacements(c.text, c.timings)), c.said) << c.what;
    }
}

TEST(PlacementTest, ReadsItemsAndDropsTheRepeatsOfARewind) {
    std::optional<UnmatchedTiming> timing = TimingOfItem(u"[01:02.40]Hi");
    // Stops the test here if nothing was read, since the lines below dereference the optional.
    ASSERT_TRUE(timing);
    // One minute is 6000 hundredths, 2 seconds are 200, and 40 remain: 6240.
    EXPECT_EQ(timing->hundredths, 6240);
    EXPECT_EQ(timing->syllable, u"Hi");
    // Minutes of a single digit do not make a tag, so no timing comes back.
    EXPECT_FALSE(TimingOfItem(u"[1:02.40]Hi"));

    UnmatchedList list;
    KasRecord a{0x40, 0x41, {'H', 'i'}};
    KasRecord b{0x40, 0x46, {'Y', 'o'}};
    list.Add(a, u"Hi");
    list.Add(b, u"Yo");
    list.Add(a, u"Hi");  // read again after a rewind
    // The two entries of "Hi" have "Yo" between them, so comparing each entry with the one before
    // it would not find the repeat.
    const std::vector<UnmatchedTiming> timings = DistinctTimings(list);
    // ASSERT keeps the indexing below within bounds. The order checked is that of first
    // appearance.
    ASSERT_EQ(timings.size(), 2u);
    EXPECT_EQ(timings[0].syllable, u"Hi");
    EXPECT_EQ(timings[1].syllable, u"Yo");
}

}  // namespace
}  // namespace cantrel
