// LRC files written for players, and what the batch says of files that
// readers mishandle.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

using testing::ReadBytes;

const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";

testing::ProgramRun Cli(std::vector<std::string> arguments) {
    return testing::RunProgram(kCli, arguments);
}

// The lyrics (windows-1252, CR LF) start untimed and hold an accent.
constexpr char kLrcInput[] = "Intro, untimed\r\n[00:01.00]Caf\xE9\r\n[00:02.50]Two\r\n";
// What kLrcInput becomes under the defaults of --for-players: each CR LF is now LF, and the
// windows-1252 byte E9 is the UTF-8 pair C3 A9. The cases put their header in front of it.
constexpr char kBody[] = "Intro, untimed\n[00:01.00]Caf\xC3\xA9\n[00:02.50]Two\n";

// Runs the same input once per row through standard output and compares every byte, so a changed
// header, line end or encoding shows up at once. The rows show that an explicit option overrides
// just its own part of what --for-players sets.
TEST(ForPlayersTest, WritesUtf8LfAndAHeaderUnlessAnOptionSaysOtherwise) {
    unsetenv("CANTREL_CODEPAGE");
    struct Case {
        std::vector<std::string> options;
        std::string lrc;
        // An empty note leaves standard error unchecked for that row; it does not demand silence.
        std::string note;  // on standard error
    };
    // The header comes from the input's name, "Someone - Song.lrc". With "%{artist} - %{title}" it
    // splits into [ar:Someone] and [ti:Song], and no [by:] line is written. "%{title} (%{album})"
    // finds no parentheses in it, so the header falls back to [by:Cantrel] and a note says why.
    const Case cases[] = {
        {{}, std::string("[by:Cantrel]\n") + kBody, ""},
        {{"--name-format", "%{artist} - %{title}"},
         std::string("[ar:Someone]\n[ti:Song]\n") + kBody,
         ""},
        {{"--name-format", "%{title} (%{album})"},
         std::string("[by:Cantrel]\n") + kBody,
         "does not fit --name-format \"%{title} (%{album})\", so the header is [by:Cantrel] "
         "alone."},
        {{"--by", "Me"}, std::string("[by:Me]\n") + kBody, ""},
        {{"--eol", "crlf"},
         "[by:Cantrel]\r\nIntro, untimed\r\n[00:01.00]Caf\xC3\xA9\r\n[00:02.50]Two\r\n",
         ""},
        {{"--encoding", "windows-1252"},
         "[by:Cantrel]\nIntro, untimed\n[00:01.00]Caf\xE9\n[00:02.50]Two\n",
         ""},
        {{"--bom"}, std::string("\xEF\xBB\xBF[by:Cantrel]\n") + kBody, ""},
    };
    testing::TempFolder folder;
    const std::string input = folder.Write("Someone - Song.lrc", kLrcInput);
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"lrc", input, "-o", "-", "--for-players"};
        // The row's options follow --for-players, so these cases show them overriding it from that
        // position only.
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const testing::ProgramRun run = Cli(arguments);
        const std::string what = c.options.empty() ? "alone" : c.options[0];
        EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
        EXPECT_EQ(run.out, c.lrc) << what;
        if (!c.note.empty()) {
            EXPECT_NE(run.err.find(c.note), std::string::npos) << what << ": " << run.err;
        }
    }
}

// A song in windows-1252 whose second line holds an accent.
class PlayerNotesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("CANTREL_CODEPAGE");
        // Each timing pairs a second with the first two letters of its line: {2, "Ca"} belongs to
        // "Café two", which therefore gets [00:02.00].
        folder_.Write("lib/song.KAS", testing::KasBytes({{1, "Aa"}, {2, "Ca"}}));
        folder_.Write("lib/song.txt", "Aa one\r\nCaf\xE9 two\r\n");
    }

    // Converts the whole library folder and writes a fresh report. --overwrite lets one test
    // convert the same song several times, each run replacing the outputs of the one before.
    testing::ProgramRun Convert(std::vector<std::string> options) {
        std::vector<std::string> arguments = {"convert", folder_.PathOf("lib"), "--overwrite",
                                              "--report", folder_.PathOf("report.json")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return Cli(arguments);
    }

    // Reads the report of the latest Convert, so call it after the run it is meant to describe.
    // The library holds one song, hence entry 0.
    nlohmann::json Song() {
        return nlohmann::json::parse(ReadBytes(folder_.PathOf("report.json")))[0];
    }

    testing::TempFolder folder_;
};

// Three runs over one song move it from one state to the next: windows-1252 by default, UTF-8 with
// a mark but no header under --bom, and UTF-8 with a header and no mark under --for-players.
TEST_F(PlayerNotesTest, TheSummaryAndTheReportCountFilesReadersMishandle) {
    // Both phrases are searched for when expected and again when they must be absent, so one
    // wording serves both checks. A phrase that no longer matched the program would fail the first
    // search.
    const std::string notUtf8 = "1 of 1 LRC files are not UTF-8 and hold characters beyond ASCII";
    const std::string markAlone = "1 of 1 LRC files start with a byte-order mark and no header";

    testing::ProgramRun run = Convert({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(notUtf8 + ", which most readers"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--encoding utf-8, or --for-players, writes them in UTF-8."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Song()["lrcNotUtf8"], true);
    EXPECT_EQ(Song()["lrcMarkWithoutHeader"], false);

    run = Convert({"--bom"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find(notUtf8), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(markAlone), std::string::npos) << run.out;
    EXPECT_EQ(Song()["lrcNotUtf8"], false);
    EXPECT_EQ(Song()["lrcMarkWithoutHeader"], true);

    // Written for players: neither, and the SNC file as without the option.
    run = Convert({"--for-players", "--lrc", "--snc"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find(notUtf8), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(markAlone), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(folder_.PathOf("lib/song.lrc")),
              "[by:Cantrel]\n[00:01.00]Aa one\n[00:02.00]Caf\xC3\xA9 two\n");
    // The single-song command runs without --for-players and must give the same bytes as the batch
    // did with it, which ties the option's effect to the LRC file.
    const std::string snc = ReadBytes(folder_.PathOf("lib/song.snc"));
    ASSERT_EQ(Cli({"snc", folder_.PathOf("lib/song.KAS"), "-o", "-"}).out, snc);
}

TEST_F(PlayerNotesTest, AnEncodingThatCannotHoldTheTextIsCountedApart) {
    testing::ProgramRun run = Convert({"--encoding", "us-ascii"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("1 song: 0 converted, 0 skipped, 0 no lyrics, 0 too short, "
                           "0 unreadable, 0 write failed, 1 cannot encode"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("song.KAS: cannot encode: Line 2 holds"), std::string::npos) << run.err;
    EXPECT_EQ(Song()["outcome"], "cannot encode");

    // A run that meets none says nothing of it.
    run = Convert({});
    EXPECT_EQ(run.out.find("cannot encode"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace cantrel
