/*
 * Checks MatchTags, which times the edited lyrics again from the karaoke file and rates the
 * result. It works on the LyricsText and LineCount already in SongState and needs no lyrics file.
 * If the karaoke file cannot be read, it returns a message and leaves the text, unmatched items
 * and rating alone.
 */
#include "document/match_tags.h"

#include <gtest/gtest.h>

#include "song_fixture.h"
#include "support/kas_bytes.h"
#include "support/unmatched_items.h"

namespace cantrel {
namespace {

class MatchTagsTest : public testing::SongTest {};

TEST_F(MatchTagsTest, RetagsTheEditedTextAndRatesIt) {
    SongState state;
    state.KasPath = WriteSong("song", {{1, "Aa"}, {2, "Q1"}, {3, "Cc"}}, std::nullopt);
    state.LyricsText = u"[00:09.00]Aa\r\nBb typed by hand\r\nCc\r\n";
    // Set by hand because no load has run. One miss in three lines gives 2/3, the 66.7% below.
    state.LineCount = 3;
    EXPECT_EQ(MatchTags(state, Settings()), std::nullopt);
    // The old tag is replaced, not kept beside the new one.
    EXPECT_EQ(state.LyricsText, u"[00:01.00]Aa\r\nBb typed by hand\r\n[00:03.00]Cc\r\n");
    EXPECT_EQ(state.MissCount, 1);
    EXPECT_EQ(testing::ItemsOf(state.Unmatched), std::vector<std::u16string>{u"[00:02.00]Q1"});
    EXPECT_EQ(state.MatchLabel, "66.7% Match");
    EXPECT_EQ(state.VerdictLabel, "Poor Match");
    EXPECT_EQ(state.LinesLabel, "0 Lines");  // only a load changes it
}

TEST_F(MatchTagsTest, WithoutAReadableKaraokeFileNothingChanges) {
    std::filesystem::create_directory(folder_.Path() / "folder.KAS");
    for (const std::string& path :
         {std::string(), folder_.PathOf("gone.KAS"), folder_.PathOf("folder.KAS")}) {
        SongState state;
        state.KasPath = path;
        state.LyricsText = u"[00:09.00]Aa\r\n";
        // Filled beforehand, so that a list cleared too early would show.
        state.Unmatched.Add(testing::RecordOf({1, "Zz"}), u"Zz");
        state.MatchLabel = "50.0% Match";
        std::optional<Message> message = MatchTags(state, Settings());
        ASSERT_TRUE(message.has_value()) << path;
        EXPECT_EQ(message->title, "Error");
        EXPECT_EQ(state.LyricsText, u"[00:09.00]Aa\r\n");
        EXPECT_EQ(testing::ItemsOf(state.Unmatched), std::vector<std::u16string>{u"[00:01.00]Zz"});
        EXPECT_EQ(state.MatchLabel, "50.0% Match");
    }
}

TEST_F(MatchTagsTest, NoLinesAtAllStillRate) {
    SongState state;
    state.KasPath = WriteSong("empty", {{1, "Aa"}}, std::nullopt);
    // LineCount is 0, which must give 0.0% instead of a division by zero.
    EXPECT_EQ(MatchTags(state, Settings()), std::nullopt);
    EXPECT_EQ(state.MatchLabel, "0.0% Match");
    EXPECT_EQ(state.VerdictLabel, "Poor Match");
}

}  // namespace
}  // namespace cantrel
