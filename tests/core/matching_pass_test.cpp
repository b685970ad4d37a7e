#include "core/matching_pass.h"

#include <gtest/gtest.h>

#include <random>

#include "core/time_tag.h"

#include "support/kas_bytes.h"
#include "support/naive_matching_pass.h"
#include "support/unmatched_items.h"

namespace cantrel {
namespace {

using testing::ItemsOf;
using testing::KasBytes;
using testing::TestRecord;
using Items = std::vector<std::u16string>;

std::u16string Latin1(std::string_view bytes) {
    std::u16string text;
    for (char c : bytes) {
        text += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return text;
}

// Lines as a load leaves them: each ended by CR LF.
std::u16string Lines(std::initializer_list<std::u16string_view> lines) {
    std::u16string text;
    for (std::u16string_view line : lines) {
        text.append(line);
        text.append(u"\r\n");
    }
    return text;
}

MatchOutcome Match(const std::u16string& text, const std::vector<TestRecord>& records) {
    KasBytesSource source(KasBytes(records));
    return RunMatchingPass(text, source, Latin1);
}

TEST(MatchingPassTest, TagsEveryLineItsRecordMatches) {
    MatchOutcome outcome =
        Match(Lines({u"Hello world", u"Second line"}), {{10.0, "HE"}, {14.0, "SE"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:10.00]Hello world", u"[00:14.00]Second line"}));
    EXPECT_EQ(outcome.missCount, 0);
    EXPECT_TRUE(outcome.unmatched.empty());
}

TEST(MatchingPassTest, RecognisesALineByItsKeyOrALaterWord) {
    struct Case {
        std::u16string line;
        std::string syllable;
        bool matches;
    };
    const Case cases[] = {
        {u"Oh yeah", "YE", true},         // a word start after a blank
        {u"'Cause I", "CA", true},        // the key skips the apostrophe
        {u"Sing 'til dawn", "TI", true},  // blank and apostrophe
        {u"Sing `bout it", "bo", true},   // blank and backquote, any case
        {u"Sing about it", "BO", false},  // not a word start
        {u"  --  Hi!", "HI", true},       // punctuation and blanks are skipped
        {u"I", "I ", false},              // a one-character key never equals two
        {u"99 Luftballons", "99", true},
        {u"Wir sind \u00FCber alles",
         "\xDC"
         "B",
         true},  // case folding beyond ASCII
        {u"\u00DCBER",
         "\xFC"
         "b",
         false},  // the key holds letters a-z only
    };
    for (const Case& c : cases) {
        MatchOutcome outcome = Match(Lines({c.line}), {{1.0, c.syllable}});
        EXPECT_EQ(outcome.text == Lines({u"[00:01.00]" + c.line}), c.matches)
            << std::string(c.line.begin(), c.line.end());
    }
}

TEST(MatchingPassTest, PassesOverALineWithoutARecord) {
    MatchOutcome outcome =
        Match(Lines({u"Aa one", u"Bb two", u"Cc three"}), {{1, "Aa"}, {3, "Cc"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:01.00]Aa one", u"Bb two", u"[00:03.00]Cc three"}));
    EXPECT_EQ(outcome.missCount, 1);
    EXPECT_TRUE(outcome.unmatched.empty());
}

TEST(MatchingPassTest, ListsARecordThatFitsNoLineAndGoesOn) {
    MatchOutcome outcome = Match(Lines({u"Aa", u"Bb"}), {{1, "Aa"}, {2, "Zz"}, {3, "Bb"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:01.00]Aa", u"[00:03.00]Bb"}));
    EXPECT_EQ(outcome.missCount, 0);
    EXPECT_EQ(ItemsOf(outcome.unmatched), Items{u"[00:02.00]Zz"});
}

TEST(MatchingPassTest, GivesUpALineAfterFiveFailuresAndRereadsThem) {
    // Four strays and the record of the line after next: the fifth failure
    // gives "Bb" up; read again against "Cc", the "Dd" record finds its line
    // through the look-ahead and leaves the list at the end.
    MatchOutcome outcome =
        Match(Lines({u"Aa", u"Bb", u"Cc", u"Dd"}),
              {{1, "Aa"}, {2, "Q1"}, {3, "Q2"}, {4, "Q3"}, {5, "Q4"}, {6, "Dd"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:01.00]Aa", u"Bb", u"Cc", u"[00:06.00]Dd"}));
    EXPECT_EQ(outcome.missCount, 2);
    EXPECT_EQ(ItemsOf(outcome.unmatched),
              (Items{u"[00:02.00]Q1", u"[00:03.00]Q2", u"[00:04.00]Q3", u"[00:05.00]Q4",
                     u"[00:02.00]Q1", u"[00:03.00]Q2", u"[00:04.00]Q3", u"[00:05.00]Q4"}));
}

TEST(MatchingPassTest, ListsIdenticalRecordsBackToBackOnce) {
    MatchOutcome outcome =
        Match(Lines({u"Aa", u"Bb"}), {{1, "Aa"}, {2, "Zz"}, {2, "Zz"}, {3, "Bb"}});
    EXPECT_EQ(ItemsOf(outcome.unmatched), Items{u"[00:02.00]Zz"});
    EXPECT_EQ(outcome.missCount, 0);
}

TEST(MatchingPassTest, FiveStraysGiveUpEveryRemainingLine) {
    MatchOutcome outcome =
        Match(Lines({u"Aa", u"Bb", u"Cc"}),
              {{1, "Aa"}, {2, "Q1"}, {3, "Q2"}, {4, "Q3"}, {5, "Q4"}, {6, "Q5"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:01.00]Aa", u"Bb", u"Cc"}));
    EXPECT_EQ(outcome.missCount, 3);  // two remaining lines, plus one past the end
    Items strays = {u"[00:02.00]Q1", u"[00:03.00]Q2", u"[00:04.00]Q3", u"[00:05.00]Q4",
                    u"[00:06.00]Q5"};
    Items expected;
    for (int round = 0; round < 3; ++round) {
        expected.insert(expected.end(), strays.begin(), strays.end());
    }
    EXPECT_EQ(ItemsOf(outcome.unmatched), expected);
}

TEST(MatchingPassTest, RecordsAfterTheLastLineEndThePassAfterFive) {
    MatchOutcome outcome = Match(Lines({u"Aa", u"Bb"}), {{1, "Aa"},
                                                         {2, "Bb"},
                                                         {3, "Y1"},
                                                         {4, "Y2"},
                                                         {5, "Y3"},
                                                         {6, "Y4"},
                                                         {7, "Y5"},
                                                         {8, "Y6"},
                                                         {9, "Y7"}});
    EXPECT_EQ(outcome.missCount, 1);
    EXPECT_EQ(ItemsOf(outcome.unmatched), (Items{u"[00:03.00]Y1", u"[00:04.00]Y2", u"[00:05.00]Y3",
                                                 u"[00:06.00]Y4", u"[00:07.00]Y5"}));
}

TEST(MatchingPassTest, RerunReplacesTagsAndUntagsWhatItExamines) {
    std::u16string tagged = Lines({u"[00:01.00]Aa", u"[00:02.00]Bb", u"[00:03.00]Cc"});
    // "Zz" strips the tags of "Bb" (current line) and "Cc" (look-ahead) without
    // matching either; "Cc" then tags its own line.
    MatchOutcome outcome = Match(tagged, {{5, "Aa"}, {6, "Zz"}, {7, "Cc"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:05.00]Aa", u"Bb", u"[00:07.00]Cc"}));
    EXPECT_EQ(outcome.missCount, 1);
    EXPECT_EQ(ItemsOf(outcome.unmatched), Items{u"[00:06.00]Zz"});

    // Lines the pass never reaches keep their old tags.
    outcome = Match(tagged, {{5, "Aa"}});
    EXPECT_EQ(outcome.text, Lines({u"[00:05.00]Aa", u"[00:02.00]Bb", u"[00:03.00]Cc"}));
}

TEST(MatchingPassTest, KeepsTheOddCornersOfHandEditedText) {
    // An empty line typed between two lines reads as the start of the next
    // one: it takes that line's tag, and the words below stay untagged.
    EXPECT_EQ(Match(u"Ab\r\n\r\nCd\r\n", {{1, "Ab"}, {2, "Cd"}}).text,
              u"[00:01.00]Ab\r\n[00:02.00]\r\nCd\r\n");
    // A tag alone is no tag to strip (nothing follows it), and a last line
    // without CR LF is matched like any other.
    EXPECT_EQ(Match(u"[00:09.00]\r\nAb", {{1, "Ab"}}).text, u"[00:09.00]\r\n[00:01.00]Ab");
    // Two stacked tags: one look strips one, and the digits of the other
    // then make the line's key, so the record no longer finds it.
    MatchOutcome stacked = Match(u"[00:08.00][00:09.00]Ab\r\n", {{1, "Ab"}});
    EXPECT_EQ(stacked.text, u"[00:09.00]Ab\r\n");
    EXPECT_EQ(ItemsOf(stacked.unmatched), Items{u"[00:01.00]Ab"});
    // Empty text and no records.
    MatchOutcome empty = Match(u"", {{1, "Ab"}});
    EXPECT_EQ(empty.text, u"");
    EXPECT_EQ(empty.missCount, 0);
    EXPECT_EQ(ItemsOf(empty.unmatched), Items{u"[00:01.00]Ab"});
    EXPECT_EQ(Match(Lines({u"Ab"}), {}).text, Lines({u"Ab"}));
}

TEST(MatchingPassTest, APassOnAnUnchangedTextIsStable) {
    std::u16string text = Lines({u"Aa", u"Bb", u"Cc", u"Dd"});
    std::vector<TestRecord> records = {{1, "Aa"}, {2, "Bb"}, {3, "Q1"}, {4, "Dd"}};
    MatchOutcome first = Match(text, records);
    MatchOutcome second = Match(first.text, records);
    EXPECT_EQ(second.text, first.text);
    EXPECT_EQ(second.missCount, first.missCount);
    EXPECT_EQ(ItemsOf(second.unmatched), ItemsOf(first.unmatched));
}

// The streaming pass must do exactly what the plain step-by-step version does,
// on texts full of the things that make it hard: old tags, stacked tags,
// empty lines, lone CR and LF, apostrophes, letters beyond ASCII.
TEST(MatchingPassTest, AgreesWithThePlainVersionOnRandomSongs) {
    const std::u16string pieces[] = {u"Aa",   u"Bb",         u"cc", u" ",      u"'",      u"`",
                                     u"x",    u"[00:01.00]", u"[",  u"]",      u"\r\n",   u"\r\n",
                                     u"\r\n", u"\r",         u"\n", u"\u00FC", u"\u00DC", u"9"};
    const char* syllables[] = {"AA",
                               "Bb",
                               "cC",
                               "x ",
                               "Zz",
                               "\xFC"
                               "a",
                               "9A",
                               "'B",
                               ";;"};
    std::mt19937 random(20261213);
    for (int round = 0; round < 4000; ++round) {
        std::u16string text;
        int pieceCount = static_cast<int>(random() % 40);
        for (int k = 0; k < pieceCount; ++k) {
            text += pieces[random() % std::size(pieces)];
        }
        std::string kas;
        int recordCount = static_cast<int>(random() % 16);
        for (int k = 0; k < recordCount; ++k) {
            kas += static_cast<char>(0x40 + random() % 3);
            kas += static_cast<char>(0x40 + random() % 64);
            kas += syllables[random() % std::size(syllables)];
        }
        kas += std::string(random() % 4, '@');  // sometimes a partial record

        KasBytesSource streaming(kas);
        KasBytesSource plain(kas);
        MatchOutcome fast = RunMatchingPass(text, streaming, Latin1);
        testing::PlainOutcome reference = testing::NaiveMatchingPass(text, plain, Latin1);
        ASSERT_EQ(fast.text, reference.text) << "round " << round;
        ASSERT_EQ(fast.missCount, reference.missCount) << "round " << round;
        ASSERT_EQ(ItemsOf(fast.unmatched), reference.unmatched) << "round " << round;
        // The pass reserves its result once: the text and a tag for each line.
        std::size_t lineEnds = 0;
        for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos;
             at = text.find(u"\r\n", at + 2)) {
            ++lineEnds;
        }
        ASSERT_LE(fast.text.size(), text.size() + kTimeTagLength * (lineEnds + 1))
            << "round " << round;
    }
}

}  // namespace
}  // namespace cantrel
