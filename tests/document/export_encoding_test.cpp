#include "document/export_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "song_fixture.h"

namespace cantrel {
namespace {

class WriteExportTest : public testing::SongTest {};

// What the window's exports write: the text's bytes, or the whole sentence
// that refuses them and no file. That the command line and the batch write
// the same bytes and refuse alike is checked with all three front ends
// together, in tests/ui/export_front_ends_test.cpp: the window cannot be
// linked here.
TEST_F(WriteExportTest, WritesTheTextOrRefusesWithoutAFile) {
    struct Case {
        const char* what;
        std::u16string text;
        ExportFormat format;
        std::string bytes;    // empty: refused
        std::string message;  // all of it
    };
    const Case cases[] = {
        {"an LRC of the text as it stands", u"[00:01.00]a\r\nb\r\n", ExportFormat::kLrc,
         "[00:01.00]a\r\nb\r\n", ""},
        {"an SNC of the tagged lines", u"[00:01.00]a\r\nb\r\n", ExportFormat::kSnc,
         "\xA2\xE2"
         "00000000\xA2\xD0\r\n \r\n\xA2\xE2"
         "00000100\xA2\xD0\r\na\r\n",
         ""},
        // The window used to drop such a line from an SNC without a word.
        {"an SNC of a time beyond two-digit minutes", u"[59:00.00]a\r\n[100:02.50]b\r\n",
         ExportFormat::kSnc,
         "\xA2\xE2"
         "00000000\xA2\xD0\r\n \r\n\xA2\xE2"
         "00590000\xA2\xD0\r\na\r\n\xA2\xE2"
         "01400250\xA2\xD0\r\nb\r\n",
         ""},
        {"an SNC of a time of 100 hours", u"[00:00.00]a\r\n[6000:00.00]b\r\n", ExportFormat::kSnc,
         "", "Line 2 has a time of 100 hours or more, which SNC cannot hold. Nothing was written."},
        {"an LRC of a character the code page lacks", u"[00:01.00]\u4E2D\r\n", ExportFormat::kLrc,
         "",
         "Line 1 holds \"\xE4\xB8\xAD\" (U+4E2D), which windows-1252 cannot represent. Nothing was "
         "written."},
    };
    for (const Case& c : cases) {
        SongState state;
        state.LyricsText = c.text;
        const std::string path = folder_.PathOf("out");
        std::filesystem::remove(path);
        std::optional<Message> message = WriteExport(state, path, Settings(), c.format);
        if (c.bytes.empty()) {
            ASSERT_TRUE(message.has_value()) << c.what;
            EXPECT_EQ(message->title, "Error") << c.what;
            EXPECT_EQ(message->text, c.message) << c.what;
            EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        } else {
            EXPECT_EQ(message, std::nullopt) << c.what;
            EXPECT_EQ(testing::ReadBytes(path), c.bytes) << c.what;
        }
    }
}

}  // namespace
}  // namespace cantrel
