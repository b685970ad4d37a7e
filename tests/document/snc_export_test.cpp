#include "document/snc_export.h"
#include "document/export_encoding.h"

#include <gtest/gtest.h>

#include "song_fixture.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

const std::string kStart = "\xA2\xE2";
const std::string kEnd = "\xA2\xD0";

std::string Entry(const std::string& digits, const std::string& words) {
    return kStart + digits + kEnd + "\r\n" + words + "\r\n";
}

class SncExportTest : public testing::SongTest {
  protected:
    std::string Bytes(std::u16string_view text) {
        std::string bytes;
        std::string error;
        EXPECT_TRUE(BuildSncBytes(text, *codec_, bytes, error)) << error;
        return bytes;
    }
};

TEST_F(SncExportTest, WritesOneEntryPerTaggedLine) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        // No opening entry when the first line starts at zero...
        {u"[00:00.00]Intro\r\n", Entry("00000000", "Intro")},
        // ...one at time zero, words a blank, when it starts later.
        {u"[00:05.00]Intro\r\n[01:23.40]Next\r\n",
         Entry("00000000", " ") + Entry("00000500", "Intro") + Entry("00012340", "Next")},
        // None when the first line is untagged; untagged lines are skipped.
        {u"Title\r\n[00:05.00]Intro\r\nnote\r\n", Entry("00000500", "Intro")},
        // An empty timed line, and a tag alone (no words at all).
        {u"[00:00.00]\r\n[00:10.00] \r\n", Entry("00000000", "") + Entry("00001000", " ")},
        // The last line needs no CR LF.
        {u"[00:00.00]a\r\n[00:75.00]b", Entry("00000000", "a") + Entry("00007500", "b")},
        {u"", ""},
        {u"caf\u00E9\r\n[00:00.00]caf\u00E9", Entry("00000000", "caf\xE9")},
        // Only real time tags time a line: headers, bracketed words and
        // damaged tags are untimed (so a header first means no opening entry).
        {u"[ti:Title]\r\n[-1:00.00]x\r\n[ab:cd.ef]y\r\n[00:01.0]z\r\n[00:02.00]w",
         Entry("00000200", "w")},
        {u"[ar:Someone]\r\n[00:00.00]w", Entry("00000000", "w")},
        // Several tags: an entry each, in the order written, with the words
        // after the last one; the opening entry follows the first tag alone.
        {u"[00:00.00][01:00.00]Chorus\r\n[00:30.00]Verse",
         Entry("00000000", "Chorus") + Entry("00010000", "Chorus") + Entry("00003000", "Verse")},
        {u"[00:10.00][00:00.00]x",
         Entry("00000000", " ") + Entry("00001000", "x") + Entry("00000000", "x")},
        // One minute digit, a third decimal dropped (not rounded).
        {u"[0:00.00]a\r\n[5:04.999]b\r\n[00:00.005]c",
         Entry("00000000", "a") + Entry("00050499", "b") + Entry("00000000", "c")},
        // From 100 minutes the hours field takes the rest.
        {u"[00:00.00]a\r\n[99:59.99]b\r\n[100:02.50]c\r\n[5999:59.99]d",
         Entry("00000000", "a") + Entry("00995999", "b") + Entry("01400250", "c") +
             Entry("99595999", "d")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(c.text), c.bytes);
    }
}

TEST_F(SncExportTest, RefusesTimesOfAHundredHoursOrMore) {
    std::string bytes;
    std::string error;
    EXPECT_FALSE(
        BuildSncBytes(u"[00:00.00]a\r\n[1:00.00][6000:00.00]b\r\n", *codec_, bytes, error));
    EXPECT_EQ(error,
              "Line 2 has a time of 100 hours or more, which SNC cannot hold. Nothing was "
              "written.");
}

TEST_F(SncExportTest, ReportsACharacterTheCodePageCannotHold) {
    std::string bytes;
    std::string error;
    EXPECT_FALSE(BuildSncBytes(u"[00:00.00]a\r\nuntagged \u0151\r\n[00:01.00]x\u0151y\r\n", *codec_,
                               bytes, error));
    EXPECT_EQ(error,
              "Line 3 holds \"\xC5\x91\" (U+0151), which windows-1252 cannot represent. Nothing "
              "was written.");
    EXPECT_TRUE(bytes.empty());
}

TEST_F(SncExportTest, ReplacesALongerFileCompletely) {
    std::string target = folder_.Write("song.snc", std::string(4096, 'x'));
    SongState state;
    state.LyricsText = u"[00:00.00]Hi\r\n";
    EXPECT_EQ(WriteExport(state, target, Settings(), ExportFormat::kSnc), std::nullopt);
    EXPECT_EQ(testing::ReadBytes(target), Entry("00000000", "Hi"));

    // A failed export says why and leaves the file alone.
    state.LyricsText = u"[00:00.00]\u0151\r\n";
    std::optional<Message> message = WriteExport(state, target, Settings(), ExportFormat::kSnc);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->title, "Error");
    EXPECT_EQ(testing::ReadBytes(target), Entry("00000000", "Hi"));
}

TEST_F(SncExportTest, Utf8LyricsGoOutAsUtf8BetweenTheSameMarkers) {
    SongState state;
    state.LyricsAreUtf8 = true;
    state.LyricsText = u"[00:00.00]\u0151\r\n";
    std::string target = folder_.PathOf("song.snc");
    EXPECT_EQ(WriteExport(state, target, Settings(), ExportFormat::kSnc), std::nullopt);
    EXPECT_EQ(testing::ReadBytes(target), Entry("00000000", "\xC5\x91"));
}

}  // namespace
}  // namespace cantrel
