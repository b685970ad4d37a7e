/*
 * Checks how a song's lyrics file becomes the tagged text in SongState. The .txt path comes from
 * the KAS path, the bytes are decoded, the non-blank lines are collected, and the karaoke records
 * then give them their time tags and the match rating. The first tests take these steps one at a
 * time, and those on LoadLyrics run them together on files in a temporary folder. A state can be
 * loaded into repeatedly, and a load that fails keeps part or all of what the earlier one left,
 * depending on how far it got.
 */
#include "document/lyrics_loading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/lyrics_text.h"
#include "song_fixture.h"
#include "support/unmatched_items.h"

namespace cantrel {
namespace {

using testing::TestRecord;

// The count follows the line rule of CollectLyricLines, not what an editor would show:
// "a\nb\nc\r\n" is one line when a CR LF is present.
struct SplitCase {
    std::u16string file;
    std::u16string text;
    std::int64_t count;
};

TEST(CollectLyricLinesTest, KeepsTheNonBlankLinesExactlyAsRead) {
    // The text can grow: "ab\rcd\ref\r" has 9 characters and comes out with 12, as each lone CR
    // gains an LF. A last line without an end gains a CR LF too. Exactly sixteen hyphens stop the
    // reading, while seventeen are an ordinary line.
    const SplitCase cases[] = {
        {u"one\r\n\r\ntwo\r\n", u"one\r\ntwo\r\n", 2},
        {u"  padded  \r\n    \r\nend", u"  padded  \r\nend\r\n", 2},
        {u"a\rb\r\n", u"a\r\nb\r\n", 2},        // a lone CR ends a line
        {u"a\nb\nc\r\n", u"a\nb\nc\r\n", 1},    // a lone LF does not...
        {u"a\nb\n\nc", u"a\r\nb\r\nc\r\n", 3},  // ...unless no CR LF is found
        {u"a\rb\nc\n", u"a\r\nb\r\nc\r\n", 3},
        {u"a\r\n----------------\r\nb\r\n", u"a\r\n", 1},  // sixteen hyphens end the lyrics
        {u"a\r\n-----------------\r\n", u"a\r\n-----------------\r\n", 2},
        {u"a\r\n----------------", u"a\r\n", 1},
        {u"", u"", 0},
        {u"\t\r\n", u"\t\r\n", 1},  // only spaces make a line blank
        // Lines ended by a lone CR gain an LF, with and without dropped lines before.
        {u"ab\rcd\ref\r", u"ab\r\ncd\r\nef\r\n", 3},
        {u"\r\n  \r\nab\rcd\ref\rgh\rij", u"ab\r\ncd\r\nef\r\ngh\r\nij\r\n", 5},
        {u"ab\r\n\r\ncd\ref", u"ab\r\ncd\r\nef\r\n", 3},
        {u"x", u"x\r\n", 1},
    };
    for (const SplitCase& c : cases) {
        const LyricsLines lines = CollectLyricLines(c.file);
        EXPECT_EQ(lines.text, c.text) << std::string(c.file.begin(), c.file.end());
        EXPECT_EQ(lines.count, c.count);
    }
    // The length is given because the literal would otherwise end at its NUL. The NUL must neither
    // cut the line short nor be dropped.
    std::u16string withNul(u"a\0b\r\n", 5);
    EXPECT_EQ(CollectLyricLines(withNul).text, withNul);
}

TEST(LineNumberAtTest, CountsTheCrLfsBeforeTheCharacter) {
    // Only CR LF ends a line here; the LF of a CR LF is on the next line.
    const std::u16string text = u"ab\r\nc\rd\ne\r\n\r\nf";
    const std::int64_t lines[] = {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 4, 4, 4, 4};
    for (std::size_t index = 0; index < std::size(lines); ++index) {
        EXPECT_EQ(LineNumberAt(text, index), lines[index]) << index;
    }
    EXPECT_EQ(LineNumberAt(u"", 0), 1);
    // A final CR has no LF after it and does not count, even when the index is far past the end.
    EXPECT_EQ(LineNumberAt(u"a\r", 5), 1);
}

TEST(LyricsPathTest, ReplacesTheLastThreeCharacters) {
    EXPECT_EQ(LyricsPathFor("/songs/Song.KAS"), "/songs/Song.txt");
    EXPECT_EQ(LyricsPathFor("/songs/Song.kas"), "/songs/Song.txt");
    // The last three of the four characters go and "C" is left. Counting bytes would have removed
    // only "f" and the two bytes of the accented letter.
    EXPECT_EQ(LyricsPathFor("/songs/Caf\xC3\xA9"), "/songs/Ctxt");  // characters, not bytes
    EXPECT_EQ(LyricsPathFor("abc"), "txt");
    EXPECT_EQ(LyricsPathFor("ab"), std::nullopt);

    // The export dialogs propose a name only for paths longer than three.
    EXPECT_EQ(ProposedExportName("/songs/Song.KAS", "lrc"), "/songs/Song.lrc");
    EXPECT_EQ(ProposedExportName("a.KAS", "snc"), "a.snc");
    // Three characters are too few here, while LyricsPathFor accepts them and returns "txt".
    EXPECT_EQ(ProposedExportName("KAS", "lrc"), "");
    EXPECT_EQ(ProposedExportName("", "lrc"), "");
}

TEST(DecodeSongTextTest, UsesUtf8OnlyWhenTheBytesSaySo) {
    std::unique_ptr<TextCodec> cp1252;
    cp1252 = OpenCodePage("windows-1252").Take();
    struct Case {
        std::string bytes;
        std::u16string text;
        bool utf8;
    };
    // One stray byte decides for the whole text: the final E9 is not valid UTF-8, so the C3 A9
    // before it is read as two windows-1252 characters. Plain ASCII fits both encodings and is
    // reported as not UTF-8.
    const Case cases[] = {
        {"caf\xC3\xA9", u"caf\u00E9", true},
        {"caf\xE9", u"caf\u00E9", false},
        {"\xEF\xBB\xBFplain", u"plain", true},
        {"plain", u"plain", false},
        {"caf\xC3\xA9 \xE9", u"caf\u00C3\u00A9 \u00E9", false},  // mixed: not UTF-8
    };
    for (const Case& c : cases) {
        DecodedText decoded = DecodeSongText(c.bytes, *cp1252);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.utf8, c.utf8);
    }
}

class LoadLyricsTest : public testing::SongTest {};

TEST_F(LoadLyricsTest, LoadsMatchesAndReadiesTheWindow) {
    SongState state;
    // Each record holds a time in seconds and the first letters of a line. {10, "HE"} tags "Hello
    // world" with [00:10.00], so case does not matter, and the blank line is gone before the
    // matching.
    state.KasPath =
        WriteSong("song", {{10, "HE"}, {14, "SE"}}, "Hello world\r\n\r\nSecond line\r\n");
    EXPECT_EQ(LoadLyrics(state, Settings()), std::nullopt);
    EXPECT_EQ(state.LyricsPath, folder_.PathOf("song.txt"));
    EXPECT_EQ(state.LyricsText, u"[00:10.00]Hello world\r\n[00:14.00]Second line\r\n");
    EXPECT_EQ(state.LineCount, 2);
    EXPECT_EQ(state.LinesLabel, "2 Lines");
    EXPECT_EQ(state.MatchLabel, "100.0% Match");
    EXPECT_EQ(state.VerdictLabel, "Exact Match! :)");
    EXPECT_EQ(state.Caption, "Cantrel V1.0 - " + state.KasPath);
    EXPECT_TRUE(state.EditingEnabled);
    EXPECT_FALSE(state.LyricsAreUtf8);
}

TEST_F(LoadLyricsTest, MissingLyricsLeaveThePreviousSongOnScreen) {
    SongState state;
    state.KasPath = WriteSong("first", {{1, "Aa"}, {2, "Bb"}}, "Aa\r\nBb\r\n");
    ASSERT_EQ(LoadLyrics(state, Settings()), std::nullopt);
    // A full copy, as the failed loads below work on the same state.
    SongState before = state;

    for (std::string name : {"second", ".hidden"}) {
        state.KasPath = WriteSong(name, {{1, "Aa"}}, std::nullopt);
        std::optional<Message> message = LoadLyrics(state, Settings());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->title, "Error");
        EXPECT_EQ(message->text, "There's no Lyrics for this karaoke file.");
        EXPECT_EQ(state.LyricsText, before.LyricsText);
        EXPECT_EQ(state.LinesLabel, before.LinesLabel);
        EXPECT_EQ(state.MatchLabel, before.MatchLabel);
        // The caption still names the first song although KasPath has already moved on.
        EXPECT_EQ(state.Caption, before.Caption);
        EXPECT_EQ(testing::ItemsOf(state.Unmatched), testing::ItemsOf(before.Unmatched));
    }
    // A folder where the lyrics file should be, and a name too short to have
    // an extension, are no lyrics either.
    std::filesystem::create_directory(folder_.Path() / "third.txt");
    for (const std::string& path : {folder_.PathOf("third.KAS"), std::string("ab")}) {
        state.KasPath = path;
        std::optional<Message> message = LoadLyrics(state, Settings());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text, "There's no Lyrics for this karaoke file.");
    }
}

TEST_F(LoadLyricsTest, TooShortLyricsShowTheirLineButDoNotMatch) {
    SongState state;
    state.KasPath = WriteSong("good", {{1, "Aa"}, {2, "Bb"}}, "Aa\r\nBb\r\n");
    ASSERT_EQ(LoadLyrics(state, Settings()), std::nullopt);
    const std::string goodCaption = state.Caption;

    // One line, and lines ended by lone LF characters beside a CR LF (they
    // read as one line).
    for (const std::string& lyrics :
         {std::string("Only line\r\n\r\n"), std::string("a\nb\nc\r\n")}) {
        state.KasPath = WriteSong("short", {{1, "On"}}, lyrics);
        std::optional<Message> message = LoadLyrics(state, Settings());
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text,
                  "Lyrics MUST have at least 2 lines! You likely have the wrong lyrics for this "
                  "kas file.");
        // The lines are stored and counted before the minimum of two is checked, so the text and
        // its count are the new song's while the match label and caption stay with the good one.
        EXPECT_EQ(state.LineCount, 1);
        EXPECT_EQ(state.LinesLabel, "1 Lines");
        EXPECT_EQ(state.MatchLabel, "100.0% Match");  // from the earlier pass
        EXPECT_EQ(state.Caption, goodCaption);
        EXPECT_TRUE(state.EditingEnabled);  // stays enabled once enabled
    }
    EXPECT_EQ(state.LyricsText, u"a\nb\nc\r\n");
}

TEST_F(LoadLyricsTest, LyricsSavedOnLinuxOrAsUnicodeReadAsTheirLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
        bool utf8;
    };
    // The UTF-16 cases give their lengths because every ASCII character brings a NUL byte. They
    // expect the flag to be true: it says how the song will be exported, not how its file was
    // stored.
    const Case cases[] = {
        {"LF line ends", "Aa one\nBb two\n", u"[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n", false},
        {"UTF-16, little endian",
         std::string("\xFF\xFE"
                     "A\0a\0 \0\xE9\0\r\0\n\0B\0b\0\n\0",
                     18),
         u"[00:01.00]Aa \u00E9\r\n[00:02.00]Bb\r\n", true},
        {"UTF-16, big endian",
         std::string("\xFE\xFF"
                     "\0A\0a\0\r\0\n\0B\0b",
                     14),
         u"[00:01.00]Aa\r\n[00:02.00]Bb\r\n", true},
    };
    for (const Case& c : cases) {
        SongState state;
        state.KasPath = WriteSong("song", {{1, "Aa"}, {2, "Bb"}}, c.bytes);
        EXPECT_EQ(LoadLyrics(state, Settings()), std::nullopt) << c.what;
        EXPECT_EQ(state.LyricsText, c.text) << c.what;
        EXPECT_EQ(state.LyricsAreUtf8, c.utf8) << c.what;
    }
}

TEST(DecodeUtf16Test, BrokenUnitsBecomeReplacementCharacters) {
    std::unique_ptr<TextCodec> cp1252 = OpenCodePage("windows-1252").Take();
    // A lone surrogate, and an odd last byte.
    const std::string bytes(
        "\xFF\xFE"
        "a\0\x00\xD8"
        "b\0"
        "c",
        9);
    // 00 D8 is the unit D800, a high surrogate with no low one after it, and the final "c" is half
    // a unit. Each becomes one U+FFFD, and the "b" after the surrogate is kept.
    DecodedText decoded = DecodeSongText(bytes, *cp1252);
    EXPECT_EQ(decoded.text, u"a\uFFFDb\uFFFD");
    EXPECT_TRUE(decoded.utf8);
    EXPECT_EQ(HoldsOnlyAMark("\xFF\xFE"), MarkOnly::kMarkOnly);
    EXPECT_EQ(HoldsOnlyAMark("\xEF\xBB\xBF"), MarkOnly::kMarkOnly);
    // An empty file is told apart from one that holds just a mark.
    EXPECT_EQ(HoldsOnlyAMark(""), MarkOnly::kEmpty);
    EXPECT_EQ(HoldsOnlyAMark("\xEF\xBB\xBF"
                             "a"),
              MarkOnly::kNo);
}

TEST_F(LoadLyricsTest, AnEmptyKasPathDoesNothing) {
    SongState state;
    // No path is not an error: there is no message, and the labels keep their starting values.
    EXPECT_EQ(LoadLyrics(state, Settings()), std::nullopt);
    EXPECT_EQ(state.LinesLabel, "0 Lines");
    EXPECT_EQ(state.VerdictLabel, "No File Opened");
    EXPECT_EQ(state.Caption, "Cantrel V1.0");
    EXPECT_FALSE(state.EditingEnabled);
}

TEST_F(LoadLyricsTest, Utf8LyricsAreReadAsUtf8) {
    SongState state;
    state.KasPath = WriteSong("utf8",
                              {{1,
                                "\xDC"
                                "b"},
                               {2, "Zw"}},
                              "\xC3\x9C"
                              "ber alles\r\nZwei\r\n");
    ASSERT_EQ(LoadLyrics(state, Settings()), std::nullopt);
    EXPECT_TRUE(state.LyricsAreUtf8);
    // The first record holds DC and "b" in windows-1252, which does not match the UTF-8 line, so
    // that line stays untagged. The ASCII letters "Zw" match in either encoding.
    EXPECT_EQ(state.LyricsText, u"\u00DCber alles\r\n[00:02.00]Zwei\r\n");
}

}  // namespace
}  // namespace cantrel
