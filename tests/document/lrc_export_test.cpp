/*
 * Exports lyrics through WriteExport and reads the file back byte for byte; success returns no
 * message. No style is passed, so the encoding follows the song: UTF-8 when LyricsAreUtf8 is set,
 * otherwise the windows-1252 codec of the settings.
 */
#include "document/lrc_export.h"
#include "document/export_encoding.h"

#include <gtest/gtest.h>

#include "song_fixture.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

class LrcExportTest : public testing::SongTest {};

TEST_F(LrcExportTest, WritesTheTextExactlyAsItStands) {
    SongState state;
    state.LyricsText = u"[00:01.00]caf\u00E9\r\nuntagged\r\n[00:05.00] \r\nno end";
    std::string target = folder_.PathOf("song.lrc");
    EXPECT_EQ(WriteExport(state, target, Settings(), ExportFormat::kLrc), std::nullopt);
    EXPECT_EQ(testing::ReadBytes(target), "[00:01.00]caf\xE9\r\nuntagged\r\n[00:05.00] \r\nno end");

    // Shorter than the first text, so any tail left over from the old file would show.
    state.LyricsText = u"[00:02.00]second\r\n";
    EXPECT_EQ(WriteExport(state, target, Settings(), ExportFormat::kLrc), std::nullopt);
    EXPECT_EQ(testing::ReadBytes(target), "[00:02.00]second\r\n");
}

TEST_F(LrcExportTest, AFailedExportSaysWhyAndKeepsTheOldFile) {
    // The target must exist beforehand to prove that a refused export leaves its contents alone.
    std::string target = folder_.Write("song.lrc", "hand-corrected");
    SongState state;
    state.LyricsText = u"line one\r\nline \u0151 two\r\n";
    std::optional<Message> message = WriteExport(state, target, Settings(), ExportFormat::kLrc);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text,
              "Line 2 holds \"\xC5\x91\" (U+0151), which windows-1252 cannot represent. Nothing "
              "was written.");
    EXPECT_EQ(testing::ReadBytes(target), "hand-corrected");

    // This text can be encoded, so only the missing folder can make the export fail.
    state.LyricsText = u"fine\r\n";
    message = WriteExport(state, folder_.PathOf("no/such/folder/song.lrc"), Settings(),
                          ExportFormat::kLrc);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->text.find("does not exist"), std::string::npos);
}

TEST_F(LrcExportTest, Utf8LyricsGoOutAsUtf8WithoutAMark) {
    SongState state;
    state.LyricsAreUtf8 = true;
    // U+0151 has no windows-1252 byte, so this export succeeds only as UTF-8.
    state.LyricsText = u"[00:01.00]\u0151\u00E9\r\n";
    std::string target = folder_.PathOf("song.lrc");
    EXPECT_EQ(WriteExport(state, target, Settings(), ExportFormat::kLrc), std::nullopt);
    EXPECT_EQ(testing::ReadBytes(target), "[00:01.00]\xC5\x91\xC3\xA9\r\n");
}

}  // namespace
}  // namespace cantrel
