// Bad input, row by row, the way a new user would hand it to the command
// line: each row gives a clear message or a sound result, the exit status
// says which, and nothing the user had is lost.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";
const std::string kLyrics = "Aa one\r\nBb two\r\nCc three\r\n";

struct Row {
    const char* what;
    std::function<std::vector<std::string>(testing::TempFolder&)> arguments;
    int exitCode;
    std::string inMessage;  // on standard error; empty: nothing required
    std::string inOutput;   // on standard output
};
// Every row runs in its own folder, so relative paths name files there.

// A sparse file: its size costs no disk and no time to make.
std::string Huge(testing::TempFolder& folder, const std::string& name, off_t size) {
    const std::string path = folder.Write(name, "");
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

std::string Song(testing::TempFolder& folder, const std::string& name, const std::string& kas,
                 const std::string& lyrics) {
    folder.Write(name + ".txt", lyrics);
    return folder.Write(name + ".KAS", kas);
}

std::string GoodKas() {
    return testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}});
}

class BadInputTest : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override { unsetenv("CANTREL_CODEPAGE"); }
};

TEST_P(BadInputTest, GivesAClearAnswerAndLosesNothing) {
    const Row& row = GetParam();
    testing::TempFolder folder;
    const std::string kept = folder.Write("kept.lrc", "corrected by hand");
    testing::ProgramRun run =
        testing::RunProgram(kCli, row.arguments(folder), {}, folder.Path().string());
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    EXPECT_NE(run.err.find(row.inMessage), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(row.inOutput), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(kept), "corrected by hand");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadInputTest,
    ::testing::Values(
        Row{"a missing file",
            [](auto& f) {
                return std::vector<std::string>{"tag", f.PathOf("none.KAS")};
            },
            1, "does not exist", ""},
        Row{"a folder where a file should be",
            [](auto& f) {
                fs::create_directory(f.Path() / "folder.KAS");
                return std::vector<std::string>{"tag", f.PathOf("folder.KAS")};
            },
            1, "is a folder", ""},
        Row{"an empty KAS file",
            [](auto& f) {
                return std::vector<std::string>{"tag", Song(f, "empty", "", kLyrics)};
            },
            1, "holds no timing records", ""},
        Row{"a KAS file of three bytes",
            [](auto& f) {
                return std::vector<std::string>{"tag", Song(f, "three", "@@A", kLyrics)};
            },
            1, "holds no timing records", ""},
        Row{"time bytes outside 64..127",
            [](auto& f) {
                return std::vector<std::string>{"tag", Song(f, "odd",
                                                            std::string("\x20\x10"
                                                                        "Aa"
                                                                        "\xF0\x50"
                                                                        "Bb;\0\0\0",
                                                                        12),
                                                            kLyrics)};
            },
            0, "", "[00:00.00]Aa one\r\n[37:36.00]Bb two\r\n"},
        Row{"a 200 MB KAS file without an end record",
            [](auto& f) {
                f.Write("big.txt", kLyrics);
                return std::vector<std::string>{"tag", Huge(f, "big.KAS", 200 << 20), "--json"};
            },
            0, "", "\"misses\": 4"},
        Row{"a 200 MB lyrics file",
            [](auto& f) {
                Huge(f, "huge.txt", 200 << 20);
                return std::vector<std::string>{"tag", f.Write("huge.KAS", GoodKas())};
            },
            1, "holds 200.0 MB, more than the 8.0 MB", ""},
        Row{"lyrics with NUL bytes",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc", Song(f, "nul", GoodKas(), std::string("Aa\0one\r\nBb\r\nCc\r\n", 15)),
                    "-o", "-"};
            },
            0, "", std::string("[00:01.00]Aa\0one\r\n[00:02.00]Bb\r\n", 32)},
        Row{"lyrics that are not valid UTF-8",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc", Song(f, "latin", GoodKas(), "Aa \xC3\x28 \xE9\r\nBb\r\nCc\r\n"), "-o",
                    "-"};
            },
            0, "", "[00:01.00]Aa \xC3\x28 \xE9\r\n"},
        Row{"a mix of CR, LF and CR LF line ends",
            [](auto& f) {
                return std::vector<std::string>{
                    "tag", Song(f, "mixed", GoodKas(), "Aa\rBb\nstill Bb\r\nCc"), "--json"};
            },
            0, "", "\"lines\": 3"},
        Row{"a path with blanks, quotes and letters beyond ASCII",
            [](auto& f) {
                return std::vector<std::string>{
                    "tag", Song(f, "it's \"my\" caf\xC3\xA9 song", GoodKas(), kLyrics)};
            },
            0, "", "[00:03.00]Cc three"},
        Row{"a path with a leading dash, after --",
            [](auto& f) {
                Song(f, "-dash", GoodKas(), kLyrics);
                return std::vector<std::string>{"tag", "--", "-dash.KAS"};
            },
            0, "", "[00:01.00]Aa one"},
        Row{"a path with wildcard characters, taken literally",
            [](auto& f) {
                Song(f, "song", GoodKas(), kLyrics);
                return std::vector<std::string>{"tag", f.PathOf("so*g.KAS")};
            },
            1, "does not exist", ""},
        Row{"an export into a missing folder",
            [](auto& f) {
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                f.PathOf("no/such/out.lrc")};
            },
            1, "does not exist", ""},
        Row{"an export onto a folder",
            [](auto& f) {
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                f.Path().string()};
            },
            1, "is a folder", ""},
        Row{"an export onto a read-only file",
            [](auto& f) {
                fs::permissions(f.PathOf("kept.lrc"), fs::perms::owner_read);
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                f.PathOf("kept.lrc")};
            },
            1, "read-only", ""},
        Row{"an export onto a full disk",
            [](auto& f) {
                return std::vector<std::string>{"snc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "/dev/full"};
            },
            1, "No space left", ""},
        Row{"an LRC input with three-digit minutes, to SNC",
            [](auto& f) {
                return std::vector<std::string>{"snc",
                                                f.Write("long.lrc", "[59:00.00]a\n[100:02.50]b\n"),
                                                "-o", f.PathOf("kept.lrc")};
            },
            1, "Line 2 has a time of 100 minutes or more", ""},
        Row{"the same LRC input, to LRC, is kept as it is",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc", f.Write("long.lrc", "[59:00.00]a\n[100:02.50]b\n"), "-o", "-"};
            },
            0, "", "[59:00.00]a\r\n[100:02.50]b\r\n"},
        Row{"clean-up numbers that are negative",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", "-5",
                    "--slack",     "1"};
            },
            0, "", "[00:00.00] \r\n[00:10.00]a\r\n[00:05.00] \r\n[00:40.00]b"},
        Row{"clean-up numbers that are huge",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", std::string(400, '9')};
            },
            0, "", "[00:10.00]a\r\n[00:40.00]b"},
        Row{"clean-up numbers that are not numbers",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", "soon",
                    "--slack",     "later"};
            },
            0, "", "[00:00.00] \r\n[00:10.00]a\r\n[00:10.00] \r\n[00:40.00]b"}),
    [](const ::testing::TestParamInfo<Row>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST(BadInputLinkTest, ExportThroughALinkReplacesItsTargetAndKeepsTheLink) {
    testing::TempFolder folder;
    const std::string kas = Song(folder, "s", GoodKas(), kLyrics);
    folder.Write("real.lrc", "old");
    fs::create_symlink("real.lrc", folder.Path() / "link.lrc");
    testing::ProgramRun run =
        testing::RunProgram(kCli, {"lrc", kas, "-o", folder.PathOf("link.lrc")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.lrc"));
    EXPECT_EQ(ReadBytes(folder.PathOf("real.lrc")).substr(0, 16), "[00:01.00]Aa one");
}

}  // namespace
}  // namespace cantrel
