// Bad input, row by row, the way a new user would hand it to the command
// line: each row gives a clear message or a sound result, the exit status
// says which, and nothing the user had is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// The program under test, run as a separate process, so exit status and both output streams are
// seen as a shell would see them. CANTREL_BIN_DIR has to be a string the build defines.
const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";
// Each line begins with the two letters of one record in GoodKas, in the same order, so the pair
// matches in full. Rows that want a poor match or a failure change one of the two and keep the
// other.
const std::string kLyrics = "Aa one\r\nBb two\r\nCc three\r\n";

// A file's bytes after a row, or nullopt for a file that must not exist.
using After = std::vector<std::pair<std::string, std::optional<std::string>>>;

// One case of the table. The rows fill the fields by position, so a new field belongs at the end
// and needs a default, as after and stdoutTo have; otherwise the rows that leave it out change
// meaning or stop compiling.
struct Row {
    const char* what;
    // Makes the files the row starts from; returns the command line.
    std::function<std::vector<std::string>(testing::TempFolder&)> arguments;
    // The rows hold to three values: 0 when the work was done, 1 when an input, an output or a
    // song's content stopped it, and 2 when the options are wrong on their own, before any song
    // matters.
    int exitCode;
    std::string err;   // all of standard error; "{dir}" stands for the row's folder
    std::string out;   // all of standard output, likewise
    After after = {};  // files (relative to the row's folder) afterwards, byte for byte
    // Where standard output goes, appended to, when not captured: a path, or
    // a name in the row's folder.
    const char* stdoutTo = nullptr;
};
// Every row runs in its own folder, so relative paths name files there.

// A failing row is named by what it tries, not by its bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.what;
}

// kLyrics after matching with GoodKas, whose records stand at 1, 2 and 3 seconds. Rows compare
// against it byte for byte, so the CR LF after the last line counts too.
const std::string kTagged = "[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[00:03.00]Cc three\r\n";
// The same three lines as SNC. Times are eight digits without separators, so 1 second is 00000100,
// and a blank line at time zero comes first. The literal is split before each time because a \x
// escape takes in every hex digit that follows it: "\xE2" joined to "00000100" would be one
// oversized escape.
const std::string kTaggedSnc =
    "\xA2\xE2"
    "00000000\xA2\xD0\r\n \r\n"
    "\xA2\xE2"
    "00000100\xA2\xD0\r\nAa one\r\n"
    "\xA2\xE2"
    "00000200\xA2\xD0\r\nBb two\r\n"
    "\xA2\xE2"
    "00000300\xA2\xD0\r\nCc three\r\n";
// What convert prints of one song of kLyrics that was converted, or failed
// once matched.
const std::string kOneConvertedOut =
    "1 song: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write failed\n"
    "Worst matches:\n  100.0% Match  Exact Match! :)  s.KAS\n";
// The song is still listed with its match, since the matching was done before the write failed.
// The six counts add up to the number of songs, here 0+0+0+0+0+1.
const std::string kOneFailedOut =
    "1 song: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 1 write failed\n"
    "Worst matches:\n  100.0% Match  Exact Match! :)  s.KAS\n";

// Names of this program's temporary files ("." NAME ".cantrel-tmp-" eight letters or
// digits) anywhere under `folder`: a row must never leave one behind.
std::vector<std::string> Temporaries(const fs::path& folder) {
    // The whole name has to match, so ".s.lrc.cantrel-tmp-k3x9q2ab" is found while a user's own
    // ".s.lrc.k3x9q2ab" is not. Being static, the pattern is compiled once for all the rows. If
    // the program names its temporaries differently one day, this has to follow, or the check
    // passes without looking at anything.
    static const std::regex pattern(R"(\..+\.cantrel-tmp-[a-z0-9]{8})");
    std::vector<std::string> found;
    std::error_code ec;
    // With an error code, a folder that cannot be read ends the walk instead of throwing out of
    // the test; the names found up to there are returned.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (std::regex_match(it->path().filename().string(), pattern)) {
            // The full path is kept, so a failing row shows where the temporary was left.
            found.push_back(it->path().string());
        }
    }
    return found;
}

// What the batch says of that folder: the first of its folders whose path is
// longer than a path may be (PATH_MAX, 4096 bytes) cannot be read.
std::string DeepFolderFailure() {
    // Begins as the path is given to convert, relative to the row's folder, and has to agree with
    // the top folder and the 200-letter names that MakeDeepFolder uses.
    std::string deep = "lib/deep";
    // Each round adds 201 bytes to the first 8. After 20 rounds the path has 4028 bytes and can
    // still be opened; the 21st makes it 4229, the first one past the limit. PATH_MAX counts the
    // ending NUL, so a path of exactly 4096 bytes is already too long.
    while (deep.size() < 4096) {
        deep += "/" + std::string(200, 'd');
    }
    return "Failed:\n  " + deep + ": unreadable: Cannot read the folder \"" + deep +
           "\": File name too long.\n";
}

// What Notepad saves as "Unicode": a mark, then two bytes a unit.
std::string Utf16LittleEndian(std::u16string_view text) {
    // The mark itself is stored low byte first as well: U+FEFF becomes FF FE.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte, then high byte: U+00E9 gives E9 00. The units are written as they come, so a
        // surrogate pair would pass through as two units.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A folder deeper than a path can name (PATH_MAX), made step by step.
void MakeDeepFolder(const testing::TempFolder& folder, const std::string& top) {
    // Works from an open folder instead of a path: every call gets one short name relative to the
    // descriptor, so the system never sees the long path that it would refuse. mkdirat makes a
    // single level, so for "lib/deep" the folder "lib" has to exist already.
    int fd = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
    const std::string name(200, 'd');
    // The first step makes top and the other 24 add 201 bytes each: 8 + 24 * 201 = 4832 bytes for
    // "lib/deep". That goes beyond the 4229 where DeepFolderFailure expects the batch to stop, so
    // there are still folders below that point.
    for (int depth = 0; depth < 25 && fd >= 0; ++depth) {
        const std::string step = depth == 0 ? top : name;
        ::mkdirat(fd, step.c_str(), 0755);
        // The inner folder has to be opened before the outer one is closed, because its name only
        // means something relative to the outer descriptor. Just one descriptor stays open from
        // step to step, and a failure leaves -1, which ends the loop.
        const int inner = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = inner;
    }
    // A song at the bottom, which no path can reach.
    const int kas = ::openat(fd, "deep.KAS", O_WRONLY | O_CREAT, 0644);
    ::close(kas);
    ::close(fd);
}

// A sparse file: its size costs no disk and no time to make.
std::string Huge(testing::TempFolder& folder, const std::string& name, off_t size) {
    // Written empty first, because truncate needs a file that exists.
    const std::string path = folder.Write(name, "");
    // Growing a file with truncate leaves a hole that reads as NUL bytes, so the content of a huge
    // file is size zeros.
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

// Writes the lyrics beside the karaoke file under the same stem, which is where the program looks
// for them, and returns the path of the karaoke file. Rows that use the returned path get messages
// with {dir} in them; rows that ignore it and pass "s.KAS" get the short name back, since messages
// show the path as it was given.
std::string Song(testing::TempFolder& folder, const std::string& name, const std::string& kas,
                 const std::string& lyrics) {
    folder.Write(name + ".txt", lyrics);
    return folder.Write(name + ".KAS", kas);
}

// Three records at 1, 2 and 3 seconds, each with the first two letters of a line of kLyrics.
std::string GoodKas() {
    return testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}});
}

class BadInputTest : public ::testing::TestWithParam<Row> {
  protected:
    // Cleared before every row: the expected texts count on windows-1252 where a row names no code
    // page, whatever the shell that starts the tests has set.
    void SetUp() override { unsetenv("CANTREL_CODEPAGE"); }
};

// Runs one row from start to end: makes its files, runs the program in that folder, then compares
// exit status, both streams, the listed files and whatever else lies in the folder. The checks are
// EXPECT, not ASSERT, so a failing row shows all its differences at once.
TEST_P(BadInputTest, GivesAClearAnswerAndLosesNothing) {
    const Row& row = GetParam();
    testing::TempFolder folder;
    // A bystander that no row may change. It is written before the row's own files because some
    // rows name it as their output: one makes it read-only first, another sends an SNC export to
    // it.
    const std::string kept = folder.Write("kept.lrc", "corrected by hand");
    const std::vector<std::string> arguments = row.arguments(folder);
    // An empty string means that standard output is captured and compared with row.out.
    std::string stdoutTo = row.stdoutTo != nullptr ? row.stdoutTo : "";
    // A bare name such as log.txt is placed in the row's folder, while an absolute one such as
    // /dev/full is used as it stands.
    if (!stdoutTo.empty() && stdoutTo.front() != '/') {
        stdoutTo = folder.PathOf(stdoutTo);
    }
    // The row's folder is the working folder of the program, so "s.KAS" on the command line finds
    // the file that the row has just made there.
    testing::ProgramRun run =
        testing::RunProgram(kCli, arguments, {}, folder.Path().string(), stdoutTo);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    // Fills in the folder's path, which differs from run to run. The text is taken by value, so
    // the row itself stays as written.
    auto inFolder = [&](std::string text) {
        // Each search starts again from the beginning. That ends because the path put in does not
        // itself contain "{dir}"; the 5 below is the length of that marker.
        for (std::size_t at = text.find("{dir}"); at != std::string::npos;
             at = text.find("{dir}")) {
            text.replace(at, 5, folder.Path().string());
        }
        return text;
    };
    // Compared in full, so an extra warning fails a row just as a missing message does. For a
    // successful row with an empty err this proves that the program stayed quiet.
    EXPECT_EQ(run.err, inFolder(row.err));
    // With stdoutTo set, the output went elsewhere, so such rows leave out empty and check the
    // target file through after where it can be read back.
    EXPECT_EQ(run.out, inFolder(row.out));
    // Checked for every row, whether or not it names the file.
    EXPECT_EQ(ReadBytes(kept), "corrected by hand");
    for (const auto& [name, bytes] : row.after) {
        const fs::path path = folder.Path() / name;
        if (bytes) {
            EXPECT_EQ(ReadBytes(path.string()), *bytes) << name;
        } else {
            // symlink_status looks at the name itself. Plain exists would follow a link and call a
            // dangling one absent, so a link left behind by the program would go unnoticed.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << name;
        }
    }
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // names that were left.
    EXPECT_EQ(Temporaries(folder.Path()), std::vector<std::string>{});
}

// The table of cases. A row's function runs inside the test body, not while the table is built, so
// its files land in the folder of that one run and rows do not depend on each other or on their
// order. The function at the very end makes a test name from what, so two rows must not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadInputTest,
    ::testing::Values(
        Row{"a missing file",
            [](auto& f) {
                return std::vector<std::string>{"tag", f.PathOf("none.KAS")};
            },
            1, "Error: Cannot read the karaoke file \"{dir}/none.KAS\": it does not exist.\n", ""},
        Row{"a folder where a file should be",
            [](auto& f) {
                // The .KAS ending gets the folder past the check on the input's name, so the
                // answer has to come from what it is.
                fs::create_directory(f.Path() / "folder.KAS");
                return std::vector<std::string>{"tag", f.PathOf("folder.KAS")};
            },
            1, "Error: Cannot read the karaoke file \"{dir}/folder.KAS\": it is a folder.\n", ""},
        Row{"an empty KAS file",
            [](auto& f) {
                // Good lyrics lie beside it, so the lack of records is the one thing to complain
                // about.
                return std::vector<std::string>{"tag", Song(f, "empty", "", kLyrics)};
            },
            1, "Error: The karaoke file \"{dir}/empty.KAS\" holds no timing records, so there is nothing to match.\n", ""},
        Row{"a KAS file of three bytes",
            [](auto& f) {
                return std::vector<std::string>{"tag", Song(f, "three", "@@A", kLyrics)};
            },
            1, "Error: The karaoke file \"{dir}/three.KAS\" holds no timing records, so there is nothing to match.\n", ""},
        Row{"time bytes outside 64..127",
            [](auto& f) {
                // The length is passed because the bytes hold NULs: 2 + 2 + 2 + 2 + 4 = 12. The
                // pieces are split since "A" and "B" are hex digits and would join the escape
                // before them. The expected 37:36 fits (240 - 64) * 64 + (80 - 64) = 11280 fifths
                // of a second, or 2256 seconds. The first pair lies below 64 on both bytes and
                // comes out as zero, not as a negative time. Nothing matches the third line, so it
                // keeps no tag.
                return std::vector<std::string>{"tag", Song(f, "odd",
                                                            std::string("\x20\x10"
                                                                        "Aa"
                                                                        "\xF0\x50"
                                                                        "Bb;\0\0\0",
                                                                        12),
                                                            kLyrics)};
            },
            0, "", "[00:00.00]Aa one\r\n[37:36.00]Bb two\r\nCc three\r\n"},
        Row{"a 200 MB KAS file without an end record",
            [](auto& f) {
                // All its bytes are NUL. The answer shows one record at time zero that fits no
                // line, so the three lines stay untagged: 1 + 3 = 4 misses, and (3 - 4) / 3 gives
                // the -33.3%. A match can therefore be negative. Lyrics of the same size are
                // refused in the next row, a karaoke file is not.
                f.Write("big.txt", kLyrics);
                return std::vector<std::string>{"tag", Huge(f, "big.KAS", 200 << 20), "--json"};
            },
            0, "",
            "{\n  \"encoding\": \"windows-1252\",\n  \"kas\": \"{dir}/big.KAS\",\n  \"lines\": 3,\n  \"lyrics\": \"{dir}/big.txt\",\n  \"match\": \"-33.3% Match\",\n  \"misses\": 4,\n  \"text\": \"Aa one\\r\\nBb two\\r\\nCc three\\r\\n\",\n  \"unmatched\": [\n    \"[00:00.00]\\u0000\\u0000\"\n  ],\n  \"verdict\": \"Poor Match\"\n}\n"},
        Row{"a 200 MB lyrics file",
            [](auto& f) {
                // 200 << 20 is the 209715200 of the message, and the limit it names, 8388608, is 8
                // << 20. The karaoke file is good, so the lyrics alone are at fault.
                Huge(f, "huge.txt", 200 << 20);
                return std::vector<std::string>{"tag", f.Write("huge.KAS", GoodKas())};
            },
            1, "Error: Cannot read \"{dir}/huge.txt\": it holds 209715200 bytes, more than the 8388608 bytes (8 MB) such a file can sensibly hold.\n", ""},
        Row{"lyrics with NUL bytes",
            [](auto& f) {
                // Given with a length, as a plain literal would end at the first NUL and leave
                // only "Aa". The expected output needs one for the same reason: 18 bytes for the
                // first line with its tag and 14 for each of the others make 46.
                return std::vector<std::string>{
                    "lrc", Song(f, "nul", GoodKas(), std::string("Aa\0one\r\nBb\r\nCc\r\n", 15)),
                    "-o", "-"};
            },
            0, "", std::string("[00:01.00]Aa\0one\r\n[00:02.00]Bb\r\n[00:03.00]Cc\r\n", 46)},
        Row{"lyrics that are not valid UTF-8",
            [](auto& f) {
                // C3 opens a two-byte sequence in UTF-8, but 28 cannot continue it, and E9 before
                // a CR is just as incomplete. The text is therefore read in the single-byte code
                // page, and its bytes come out unchanged.
                return std::vector<std::string>{
                    "lrc", Song(f, "latin", GoodKas(), "Aa \xC3\x28 \xE9\r\nBb\r\nCc\r\n"), "-o",
                    "-"};
            },
            0, "", "[00:01.00]Aa \xC3\x28 \xE9\r\n[00:02.00]Bb\r\n[00:03.00]Cc\r\n"},
        Row{"a mix of CR, LF and CR LF line ends",
            [](auto& f) {
                // Here CR and CR LF end a line, and the lone LF stays inside the second one, which
                // is why the answer counts 3 lines and keeps "Bb\nstill Bb" together. Lyrics
                // without a single CR are split at LF instead, as a row further down shows.
                return std::vector<std::string>{
                    "tag", Song(f, "mixed", GoodKas(), "Aa\rBb\nstill Bb\r\nCc"), "--json"};
            },
            0, "",
            "{\n  \"encoding\": \"windows-1252\",\n  \"kas\": \"{dir}/mixed.KAS\",\n  \"lines\": 3,\n  \"lyrics\": \"{dir}/mixed.txt\",\n  \"match\": \"100.0% Match\",\n  \"misses\": 0,\n  \"text\": \"[00:01.00]Aa\\r\\n[00:02.00]Bb\\nstill Bb\\r\\n[00:03.00]Cc\\r\\n\",\n  \"unmatched\": [],\n  \"verdict\": \"Exact Match! :)\"\n}\n"},
        Row{"a path with blanks, quotes and letters beyond ASCII",
            [](auto& f) {
                return std::vector<std::string>{
                    "tag", Song(f, "it's \"my\" caf\xC3\xA9 song", GoodKas(), kLyrics)};
            },
            0, "", kTagged},
        Row{"a path with a leading dash, after --",
            [](auto& f) {
                // Named without its folder on purpose: a full path starts with "/" and would not
                // put the dash in front.
                Song(f, "-dash", GoodKas(), kLyrics);
                // After "--" nothing is read as an option, so "-dash.KAS" arrives as a file name.
                return std::vector<std::string>{"tag", "--", "-dash.KAS"};
            },
            0, "", kTagged},
        Row{"a path with wildcard characters, taken literally",
            [](auto& f) {
                // song.KAS does exist and would fit the pattern so*g.KAS, so the error proves that
                // the star was not expanded.
                Song(f, "song", GoodKas(), kLyrics);
                return std::vector<std::string>{"tag", f.PathOf("so*g.KAS")};
            },
            1, "Error: Cannot read the karaoke file \"{dir}/so*g.KAS\": it does not exist.\n", ""},
        Row{"an export into a missing folder",
            [](auto& f) {
                // Two levels are absent. The message names the folder the file would go into, and
                // neither level is made.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                f.PathOf("no/such/out.lrc")};
            },
            1, "Error: Cannot write \"{dir}/no/such/out.lrc\": the folder \"{dir}/no/such\" does not exist.\n", ""},
        Row{"an export onto a folder",
            [](auto& f) {
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                f.Path().string()};
            },
            1, "Error: Cannot write \"{dir}\": it is a folder.\n", ""},
        Row{"an export onto a read-only file",
            [](auto& f) {
                // With --overwrite given, the file's mode is the only thing in the way. The file
                // is the bystander of every row, so its text is compared afterwards too.
                fs::permissions(f.PathOf("kept.lrc"), fs::perms::owner_read);
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                f.PathOf("kept.lrc"), "--overwrite"};
            },
            1, "Error: Cannot write \"{dir}/kept.lrc\": the file is read-only.\n", ""},
        Row{"an export onto a full disk",
            [](auto& f) {
                // On Linux /dev/full can be opened like any device, but every write to it fails
                // with "No space left on device". That tests a failing write without filling a
                // disk.
                return std::vector<std::string>{"snc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "/dev/full"};
            },
            1, "Error: Cannot write \"/dev/full\": No space left on device.\n", ""},
        Row{"an LRC input with a time of 100 hours, to SNC",
            [](auto& f) {
                return std::vector<std::string>{"snc",
                                                f.Write("long.lrc", "[59:00.00]a\n[6000:00.00]b\n"),
                                                "-o", f.PathOf("kept.lrc")};
            },
            1, "Error: Line 2 has a time of 100 hours or more, which SNC cannot hold. Nothing was written.\n", ""},
        Row{"the same LRC input, to LRC, is kept as it is",
            [](auto& f) {
                // A tag read from an LRC file may have three digits for the minutes and keeps
                // them. Only the line ends change, from LF to CR LF.
                return std::vector<std::string>{
                    "lrc", f.Write("long.lrc", "[59:00.00]a\n[100:02.50]b\n"), "-o", "-"};
            },
            0, "", "[59:00.00]a\r\n[100:02.50]b\r\n"},
        Row{"clean-up numbers that are negative",
            [](auto& f) {
                // "-5" has to be taken as the value of --add-empty, not as an option of its own.
                // The slack is valid, so the message is about the first number alone.
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", "-5",
                    "--slack",     "1"};
            },
            2, "--add-empty takes a number of seconds above 0 and below 6000, such as 5 or 2.5, not \"-5\"\nRun with --help for more information.\n", ""},
        Row{"clean-up numbers that are huge",
            [](auto& f) {
                // 400 digits lie beyond the largest double, about 1.8e308, so this tests a number
                // that overflows while it is read, not merely one above 6000.
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", std::string(400, '9')};
            },
            2, "--add-empty takes a number of seconds above 0 and below 6000, such as 5 or 2.5, not \"9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999\"\nRun with --help for more information.\n", ""},
        Row{"clean-up numbers that are not numbers",
            [](auto& f) {
                // Both values are wrong, and only the first is reported.
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", "soon",
                    "--slack",     "later"};
            },
            2, "--add-empty takes a number of seconds above 0 and below 6000, such as 5 or 2.5, not \"soon\"\nRun with --help for more information.\n", ""},
        Row{"a clean-up number with a decimal comma",
            [](auto& f) {
                // A reader that stops at the first character it cannot use would take this as 5;
                // the whole text has to be a number.
                return std::vector<std::string>{"lrc", f.Write("gap.lrc", "[00:10.00]a\r\n"), "-o",
                                                "-", "--add-empty", "5,5"};
            },
            2, "--add-empty takes a number of seconds above 0 and below 6000, such as 5 or 2.5, not \"5,5\"\nRun with --help for more information.\n", ""},
        Row{"an offset that is not a number",
            [](auto& f) {
                // Common number readers accept "nan", and every comparison with it is false, so a
                // check that only rejects values outside the limits would let it through. That
                // s.lrc does not exist afterwards shows that the batch never began.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--offset", "nan"};
            },
            2, "--offset takes a number of seconds above -6000 and below 6000, such as 2.5 or -0.75, not \"nan\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"an offset that is infinite",
            [](auto& f) {
                // Like "nan", "inf" is a word that common number readers accept.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics),
                                                "--offset", "inf"};
            },
            2, "--offset takes a number of seconds above -6000 and below 6000, such as 2.5 or -0.75, not \"inf\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"an offset of 1e308 seconds",
            [](auto& f) {
                // Still a finite double, unlike the 400 digits above, so it is the range check
                // that has to stop it.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--offset", "1e308"};
            },
            2, "--offset takes a number of seconds above -6000 and below 6000, such as 2.5 or -0.75, not \"1e308\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"an offset of 6000 seconds",
            [](auto& f) {
                // The limit itself is outside the range: 6000 seconds are 100:00.00, and a tag
                // ends at 99:59.99.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics),
                                                "--offset", "6000"};
            },
            2, "--offset takes a number of seconds above -6000 and below 6000, such as 2.5 or -0.75, not \"6000\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"an offset that takes a tag past 99:59.99",
            [](auto& f) {
                // 5999 is a valid offset by itself. The first tag stands at 1 second, and 1 + 5999
                // = 6000 is 100:00.00, so it fails only once it meets the song. Hence exit status
                // 1, where the row before has 2.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics),
                                                "--offset", "5999"};
            },
            1, "Error: Moving the tags by 5999 seconds takes line 1 to 100 minutes or more, which a tag cannot hold. Nothing was written.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"a hundred thousand jobs",
            [](auto& f) {
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--jobs", "100000"};
            },
            2, "--jobs takes a number from 1 to 64, not \"100000\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"no jobs",
            [](auto& f) {
                // The lower end of the range; with no worker at all, nothing would be converted.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--jobs", "0"};
            },
            2, "--jobs takes a number from 1 to 64, not \"0\"\nRun with --help for more information.\n", ""},
        Row{"a code page with no name",
            [](auto& f) {
                // The option has a value here, an empty one, so the error is about the name and
                // not about a missing argument.
                return std::vector<std::string>{"tag", Song(f, "s", GoodKas(), kLyrics),
                                                "--codepage", ""};
            },
            2, "Error: --codepage needs a name, such as windows-1252 or cp1251.\n", ""},
        Row{"UTF-16 as the code page",
            [](auto& f) {
                return std::vector<std::string>{"tag", Song(f, "s", GoodKas(), kLyrics),
                                                "--codepage", "utf-16"};
            },
            2, "Error: \"utf-16\" is not a code page lyrics files are written in: it does not keep ASCII letters, digits and line ends as single bytes. (A lyrics file in UTF-16 with a byte-order mark is read as UTF-16 without this option.)\n", ""},

        Row{"a byte-order mark with another encoding",
            [](auto& f) {
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "--bom",
                                                "--encoding", "latin9"};
            },
            2, "Error: --bom writes a UTF-8 byte-order mark; it cannot go with --encoding latin9.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"an unknown encoding, in a batch",
            [](auto& f) {
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--encoding", "klingon"};
            },
            2, "Error: Unknown code page \"klingon\".\n", "", {{"s.lrc", std::nullopt}}},
        Row{"UTF-16 as the encoding",
            [](auto& f) {
                return std::vector<std::string>{"snc", Song(f, "s", GoodKas(), kLyrics),
                                                "--encoding", "utf-16"};
            },
            2, "Error: \"utf-16\" is not an encoding lyrics files are written in: it does not keep ASCII letters, digits and line ends as single bytes.\n", "", {{"s.snc", std::nullopt}}},
        Row{"line ends that are not crlf or lf",
            [](auto& f) {
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--eol", "cr"};
            },
            2, "--eol takes crlf or lf, not \"cr\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"a name format with an unknown field",
            [](auto& f) {
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics),
                                                "--name-format", "%{year} - %{title}"};
            },
            2, "--name-format takes %{artist}, %{title} and %{album}, not \"%{year}\"\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"an LRC option on snc",
            [](auto& f) {
                return std::vector<std::string>{"snc", Song(f, "s", GoodKas(), kLyrics), "--title",
                                                "T"};
            },
            2, "The following arguments were not expected: T --title\nRun with --help for more information.\n", "", {{"s.snc", std::nullopt}}},
        Row{"a header the code page cannot hold",
            [](auto& f) {
                // C5 91 is U+0151 in UTF-8, a letter that windows-1252 does not have. The export
                // is refused as a whole; no "?" is put in its place.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "--title",
                                                "\xC5\x91"};
            },
            1, "Error: The header line [ti:] holds \"\xC5\x91\" (U+0151), which windows-1252 cannot represent. Nothing was written.\n", "", {{"s.lrc", std::nullopt}}},

        // Header text, numbers and names.
        Row{"a header value that would write a timed line of its own",
            [](auto& f) {
                // Written as it is, the "]" would close the [ar:] tag and the CR LF would start a
                // new line with a time of its own. Characters are counted from 1, so the CR after
                // "X" and "]" is the third.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o", "-",
                                                "--artist", "X]\r\n[00:00.50]INJECTED"};
            },
            2, "--artist takes text without control characters, not one holding U+000D (character 3)\nRun with --help for more information.\n", ""},
        Row{"a header value with a lone LF",
            [](auto& f) {
                // An LF alone would break the header line just as well, so it is refused without a
                // CR beside it.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "--title",
                                                "a\nb"};
            },
            2, "--title takes text without control characters, not one holding U+000A (character 2)\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"a header value with an escape sequence, in a batch",
            [](auto& f) {
                // ESC breaks no line, but a terminal that shows the file would obey it. All
                // control characters are refused, not only line ends.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--album", "\x1B[31mred"};
            },
            2, "--album takes text without control characters, not one holding U+001B (character 1)\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"a header value with DEL",
            [](auto& f) {
                // DEL stands apart from the other ASCII control characters, which are all below
                // 0x20, so a check for those alone would miss it.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "--by",
                                                "me\x7F"};
            },
            2, "--by takes text without control characters, not one holding U+007F (character 3)\nRun with --help for more information.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"a header value with brackets, kept as it is",
            [](auto& f) {
                // Brackets are no control characters and are allowed: the value goes into the
                // header unchanged, which gives two closing brackets in a row.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o", "-",
                                                "--title", "Harbour Wall [Live]"};
            },
            0, "", "[ti:Harbour Wall [Live]]\r\n" + kTagged},
        Row{"a file name that would write a timed line of its own",
            [](auto& f) {
                // Linux allows a line feed in a file name, so a header taken from the name can
                // carry one just as an option can. Here the user did not type the text, so the
                // song is still exported, without a header and with a note, and the exit status
                // stays 0.
                Song(f, "A]\n[00:00.50]INJECTED - T", GoodKas(), kLyrics);
                return std::vector<std::string>{"lrc", "A]\n[00:00.50]INJECTED - T.KAS", "-o", "-",
                                                "--name-format", "%{artist} - %{title}"};
            },
            0, "Note: the name of \"A]\n[00:00.50]INJECTED - T.KAS\" does not fit --name-format \"%{artist} - %{title}\", so no header was written.\n", kTagged},
        Row{"a file name in windows-1252, to UTF-8",
            [](auto& f) {
                // E9 and E8 are single bytes of windows-1252, and as they stand here they are not
                // valid UTF-8. The name is read in that code page and written in the encoding
                // asked for: E9 becomes C3 A9, and E8 becomes C3 A8.
                Song(f, "Caf\xE9 - Cr\xE8me", GoodKas(), kLyrics);
                return std::vector<std::string>{"lrc",           "Caf\xE9 - Cr\xE8me.KAS",
                                                "-o",            "-",
                                                "--name-format", "%{artist} - %{title}",
                                                "--encoding",    "utf-8"};
            },
            0, "", "[ar:Caf\xC3\xA9]\r\n[ti:Cr\xC3\xA8me]\r\n" + kTagged},
        Row{"a file name in windows-1252, kept in it",
            [](auto& f) {
                // With no encoding given, the export stays in windows-1252, and the bytes of the
                // name come back as they were.
                Song(f, "Caf\xE9 - Cr\xE8me", GoodKas(), kLyrics);
                return std::vector<std::string>{"lrc", "Caf\xE9 - Cr\xE8me.KAS", "-o", "-",
                                                "--name-format", "%{artist} - %{title}"};
            },
            0, "", "[ar:Caf\xE9]\r\n[ti:Cr\xE8me]\r\n" + kTagged},
        Row{"a file name read in the code page given",
            [](auto& f) {
                // The same bytes mean other letters in cp1251: E9 is U+0439, written D0 B9 in
                // UTF-8, and E8 is U+0438, written D0 B8. --codepage thus applies to the file name
                // as well as to the lyrics.
                Song(f, "Caf\xE9 - Cr\xE8me", GoodKas(), kLyrics);
                return std::vector<std::string>{
                    "lrc", "Caf\xE9 - Cr\xE8me.KAS", "-o", "-", "--name-format",
                    "%{artist} - %{title}", "--codepage", "cp1251", "--encoding", "utf-8"};
            },
            0, "", "[ar:Caf\xD0\xB9]\r\n[ti:Cr\xD0\xB8me]\r\n" + kTagged},
        Row{"no empty lines at no seconds",
            [](auto& f) {
                // Zero is outside the range here, while --slack takes it; the two messages differ
                // in "above 0" and "at least 0".
                return std::vector<std::string>{
                    "lrc", f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"), "-o", "-",
                    "--add-empty", "0"};
            },
            2, "--add-empty takes a number of seconds above 0 and below 6000, such as 5 or 2.5, not \"0\"\nRun with --help for more information.\n", ""},
        Row{"a negative slack",
            [](auto& f) {
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", "5",
                    "--slack",     "-1"};
            },
            2, "--slack takes a number of seconds at least 0 and below 6000, such as 1 or 0.5, not \"-1\"\nRun with --help for more information.\n", ""},
        Row{"no slack at all",
            [](auto& f) {
                // Line a is at 10 seconds, so an empty line goes to 10 + 5 = 15, well before b at
                // 40. Another goes to the very start, ahead of the first line. The last line gets
                // none after it.
                return std::vector<std::string>{
                    "lrc",         f.Write("gap.lrc", "[00:10.00]a\r\n[00:40.00]b\r\n"),
                    "-o",          "-",
                    "--add-empty", "5",
                    "--slack",     "0"};
            },
            0, "", "[00:00.00] \r\n[00:10.00]a\r\n[00:15.00] \r\n[00:40.00]b\r\n"},
        Row{"an offset just short of 6000 seconds, refused as written",
            [](auto& f) {
                // 5999.999 lies inside the option's range, but 1 + 5999.999 is past 99:59.99. The
                // message repeats the number with all its decimals; rounded to two, it would read
                // 6000, a value the option does not even take.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics),
                                                "--offset", "5999.999"};
            },
            1, "Error: Moving the tags by 5999.999 seconds takes line 1 to 100 minutes or more, which a tag cannot hold. Nothing was written.\n", "", {{"s.lrc", std::nullopt}}},
        Row{"a folder where the lyrics should be, in tag",
            [](auto& f) {
                fs::create_directory(f.Path() / "s.txt");
                return std::vector<std::string>{"tag", f.Write("s.KAS", GoodKas())};
            },
            1, "Error: There's no Lyrics for this karaoke file. \"{dir}/s.txt\" is a folder, not a lyrics file.\n", ""},
        Row{"a named pipe where the lyrics should be, in tag",
            [](auto& f) {
                ::mkfifo(f.PathOf("s.txt").c_str(), 0600);
                // Opening a pipe for reading waits until somebody writes to it, and nobody does
                // here. The program has to look at the kind of file before it opens it, or this
                // row never ends.
                return std::vector<std::string>{"tag", f.Write("s.KAS", GoodKas())};
            },
            1, "Error: There's no Lyrics for this karaoke file. \"{dir}/s.txt\" is a named pipe, not a lyrics file.\n", ""},
        Row{"a folder where the lyrics should be, in convert",
            [](auto& f) {
                // The same fault as in the row for tag, but a batch reports it under the song's
                // name, counts it as "no lyrics" and still prints its summary.
                fs::create_directory(f.Path() / "s.txt");
                f.Write("s.KAS", GoodKas());
                return std::vector<std::string>{"convert", "s.KAS"};
            },
            1, "Failed:\n  s.KAS: no lyrics: There's no Lyrics for this karaoke file. \"s.txt\" is a folder, not a lyrics file.\n",
            "1 song: 0 converted, 0 skipped, 1 no lyrics, 0 too short, 0 unreadable, 0 write failed\n", {{"s.lrc", std::nullopt}}},
        Row{"a named pipe where the lyrics should be, in convert",
            [](auto& f) {
                ::mkfifo(f.PathOf("s.txt").c_str(), 0600);
                f.Write("s.KAS", GoodKas());
                return std::vector<std::string>{"convert", "s.KAS"};
            },
            1, "Failed:\n  s.KAS: no lyrics: There's no Lyrics for this karaoke file. \"s.txt\" is a named pipe, not a lyrics file.\n",
            "1 song: 0 converted, 0 skipped, 1 no lyrics, 0 too short, 0 unreadable, 0 write failed\n", {{"s.lrc", std::nullopt}}},

        // Data that must never be lost.
        Row{"a lyrics file given to lrc as the karaoke file",
            [](auto& f) {
                // From song.txt the default output would be song.lrc, which is the user's
                // corrected file. The refusal goes by the ending of the input's name, and both
                // files are compared afterwards.
                Song(f, "song", GoodKas(), kLyrics);
                f.Write("song.lrc", "corrected by hand");
                return std::vector<std::string>{"lrc", "song.txt"};
            },
            1, "Error: \"song.txt\" is not a karaoke file: the input must end in .kas (or .lrc). Nothing was written.\n", "",
            {{"song.lrc", "corrected by hand"}, {"song.txt", kLyrics}}},
        Row{"a lyrics file given to convert",
            [](auto& f) {
                // --overwrite is given, so nothing but the check on the input stands between the
                // batch and song.lrc.
                Song(f, "song", GoodKas(), kLyrics);
                f.Write("song.lrc", "corrected by hand");
                return std::vector<std::string>{"convert", "song.txt", "--overwrite"};
            },
            1, "Failed:\n  song.txt: unreadable: \"song.txt\" is not a karaoke file: convert takes .kas files and folders.\n",
            "1 song: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 1 unreadable, 0 write failed\n", {{"song.lrc", "corrected by hand"}}},
        Row{"a lyrics file given to tag",
            [](auto& f) {
                Song(f, "song", GoodKas(), kLyrics);
                return std::vector<std::string>{"tag", "song.txt"};
            },
            1, "Error: \"song.txt\" is not a karaoke file: the input must end in .kas. Nothing was written.\n", ""},
        Row{"an LRC file exported without -o, onto itself",
            [](auto& f) {
                // Without -o the output of song.lrc is song.lrc itself, and --overwrite does not
                // lift the ban on writing over an input. The mark and the LF line ends are there
                // so that even a rewrite with the same text would show.
                f.Write("song.lrc", "\xEF\xBB\xBF[00:01.00]a\n[00:02.00]b\n");
                return std::vector<std::string>{"lrc", "song.lrc", "--overwrite"};
            },
            1, "Error: \"song.lrc\" is a file this song was read from; an export never writes over its input. Give another name with -o. Nothing was written.\n", "",
            {{"song.lrc", "\xEF\xBB\xBF[00:01.00]a\n[00:02.00]b\n"}}},
        Row{"an export onto the song's lyrics through a link",
            [](auto& f) {
                // The names differ but lead to one file, so comparing paths as text is not enough.
                // --overwrite would otherwise let the export replace the lyrics.
                Song(f, "song", GoodKas(), kLyrics);
                // The target of a link is read relative to the folder the link lies in, so the
                // bare name is enough.
                fs::create_symlink("song.txt", f.Path() / "words.lrc");
                return std::vector<std::string>{"lrc", "song.KAS", "-o", "words.lrc",
                                                "--overwrite"};
            },
            1, "Error: \"words.lrc\" is a file this song was read from; an export never writes over its input. Give another name with -o. Nothing was written.\n", "", {{"song.txt", kLyrics}}},
        Row{"a batch output that is the song's lyrics through a link",
            [](auto& f) {
                Song(f, "s", GoodKas(), kLyrics);
                fs::create_symlink("s.txt", f.Path() / "s.lrc");
                return std::vector<std::string>{"convert", "s.KAS", "--overwrite"};
            },
            1, "Failed:\n  s.KAS: write failed: \"s.lrc\" is a file this song was read from; an export never writes over its input. Nothing was written.\n",
            kOneFailedOut, {{"s.txt", kLyrics}}},
        Row{"a batch output that is the song's karaoke file through a link",
            [](auto& f) {
                // Two outputs are asked for, and only the SNC one leads back to an input. That
                // s.lrc must not exist afterwards means that all of a song's outputs are checked
                // before the first is written.
                Song(f, "s", GoodKas(), kLyrics);
                fs::create_symlink("s.KAS", f.Path() / "s.snc");
                return std::vector<std::string>{"convert", "s.KAS", "--snc", "--lrc",
                                                "--overwrite"};
            },
            1, "Failed:\n  s.KAS: write failed: \"s.snc\" is a file this song was read from; an export never writes over its input. Nothing was written.\n",
            kOneFailedOut, {{"s.KAS", GoodKas()}, {"s.lrc", std::nullopt}}},
        Row{"lyrics that are a link to the batch output",
            [](auto& f) {
                Song(f, "s", GoodKas(), kLyrics);
                // The link points the other way here: the real lyrics are in s.lrc, and s.txt only
                // leads to them. The output's own name is an ordinary file, so the check has to
                // follow the input's link as well.
                fs::rename(f.Path() / "s.txt", f.Path() / "s.lrc");
                fs::create_symlink("s.lrc", f.Path() / "s.txt");
                return std::vector<std::string>{"convert", "s.KAS", "--overwrite"};
            },
            1, "Failed:\n  s.KAS: write failed: \"s.lrc\" is a file this song was read from; an export never writes over its input. Nothing was written.\n",
            kOneFailedOut, {{"s.lrc", kLyrics}}},
        Row{"standard output by name, appended to a log",
            [](auto& f) {
                // Standard output is the log itself, opened for appending. Opening /dev/stdout by
                // name on Linux opens that file afresh, and replacing or truncating it would lose
                // "KEEP". The text has to go through the stream that is already open, after what
                // is there.
                f.Write("log.txt", "KEEP\n");
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "/dev/stdout", "--overwrite"};
            },
            0, "", "", {{"log.txt", "KEEP\n" + kTagged}}, "log.txt"},
        Row{"standard error by name",
            [](auto& f) {
                // The tagged text lands in err with nothing around it: the line that normally
                // reports an export there would mix with the lyrics and is left out.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "/dev/stderr"};
            },
            0, kTagged, ""},
        Row{"standard output as a descriptor, to SNC",
            [](auto& f) {
                // Another name for standard output, which has to be recognised like /dev/stdout;
                // here the output is captured.
                return std::vector<std::string>{"snc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "/proc/self/fd/1", "--overwrite"};
            },
            0, "", kTaggedSnc},
        Row{"a descriptor that is not open",
            [](auto& f) {
                // The row counts on descriptor 9 not being open in the program it starts.
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "/dev/fd/9"};
            },
            1, "Error: Cannot write \"/dev/fd/9\": Bad file descriptor.\n", "",
            {{"s.lrc", std::nullopt}}},
        Row{"a backup of the user's that looks like a temporary",
            [](auto& f) {
                // Eight digits at the end, as long as the random part of the program's own
                // temporaries but without ".cantrel-tmp-" before it. A clean-up that goes by a
                // looser pattern would delete it.
                const std::string backup = f.Write(".s.lrc.20240101", "backup\n");
                // Access and modification time are both set far in the past, so a clean-up that
                // spares only recent files would not spare these.
                utimbuf longAgo{1000000000, 1000000000};
                ::utime(backup.c_str(), &longAgo);
                // The same with eight mixed letters and digits, the closest a user's own name
                // comes to a temporary.
                f.Write(".s.lrc.k3x9q2ab", "mine too\n");
                ::utime(f.PathOf(".s.lrc.k3x9q2ab").c_str(), &longAgo);
                Song(f, "s", GoodKas(), kLyrics);
                return std::vector<std::string>{"convert", "s.KAS"};
            },
            0, "", kOneConvertedOut,
            {{".s.lrc.20240101", "backup\n"}, {".s.lrc.k3x9q2ab", "mine too\n"}, {"s.lrc", kTagged}}},
        Row{"a report over an existing file, without --overwrite",
            [](auto& f) {
                // The report is written last but checked first: s.lrc must not exist, so the batch
                // stops before converting anything, not after the work is done.
                f.Write("notes.html", "notes\n");
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--report", "notes.html"};
            },
            1, "Error: \"notes.html\" already exists; add --overwrite to replace it. Nothing was written.\n",
            "", {{"notes.html", "notes\n"}, {"s.lrc", std::nullopt}}},
        Row{"a report with an empty name",
            [](auto& f) {
                // All of the name is the extension, so nothing stands before it. The file must not
                // appear, as it would also be a hidden one.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--report", ".json"};
            },
            2, "Error: the report \".json\" has an empty name: give one before the extension, such as report.json.\n",
            "", {{".json", std::nullopt}, {"s.lrc", std::nullopt}}},
        Row{"an export onto an existing file, without --overwrite",
            [](auto& f) {
                Song(f, "song", GoodKas(), kLyrics);
                f.Write("song.snc", "corrected by hand");
                return std::vector<std::string>{"snc", "song.KAS"};
            },
            1, "Error: \"song.snc\" already exists; add --overwrite to replace it. Nothing was written.\n",
            "", {{"song.snc", "corrected by hand"}}},
        Row{"an export onto an existing file, with --overwrite",
            [](auto& f) {
                // Of the rows for existing files, this is the one where replacing is right, which
                // shows that the refusals around it do not come from a program that never
                // overwrites.
                Song(f, "song", GoodKas(), kLyrics);
                f.Write("song.lrc", "corrected by hand");
                return std::vector<std::string>{"lrc", "song.KAS", "--overwrite"};
            },
            0, "song.KAS: 3 lines, 0 missed, 100.0% Match, Exact Match! :) -> song.lrc\n", "", {{"song.lrc", kTagged}}},
        Row{"an export to standard output beside an existing file",
            [](auto& f) {
                // With "-o -" the default name is not used at all, so the file beside the song
                // needs no --overwrite and stays as it is.
                Song(f, "song", GoodKas(), kLyrics);
                f.Write("song.lrc", "corrected by hand");
                return std::vector<std::string>{"lrc", "song.KAS", "-o", "-"};
            },
            0, "", kTagged, {{"song.lrc", "corrected by hand"}}},
        Row{"an export to a device named with -o",
            [](auto& f) {
                // The device exists, yet no --overwrite is asked for: that question is for files
                // whose content could be lost.
                return std::vector<std::string>{"lrc", Song(f, "song", GoodKas(), kLyrics), "-o",
                                                "/dev/null"};
            },
            0, "{dir}/song.KAS: 3 lines, 0 missed, 100.0% Match, Exact Match! :) -> /dev/null\n", ""},
        Row{"an export onto a named pipe, which would block",
            [](auto& f) {
                ::mkfifo(f.PathOf("song.lrc").c_str(), 0600);
                // Opening a pipe for writing waits for a reader, so here too the kind of file has
                // to be known before it is opened. --overwrite does not change the answer.
                return std::vector<std::string>{"lrc", Song(f, "song", GoodKas(), kLyrics),
                                                "--overwrite"};
            },
            1, "Error: Cannot write \"{dir}/song.lrc\": it is a named pipe, not a regular file.\n", ""},
        Row{"a pipe, a folder and a link to nowhere where outputs go",
            [](auto& f) {
                // Three songs with one obstacle each, so the row also shows that a failed song
                // does not stop the ones after it. Without --overwrite the message still names the
                // kind of obstacle and does not suggest adding the option.
                Song(f, "lib/a", GoodKas(), kLyrics);
                Song(f, "lib/b", GoodKas(), kLyrics);
                Song(f, "lib/c", GoodKas(), kLyrics);
                ::mkfifo(f.PathOf("lib/a.lrc").c_str(), 0600);
                fs::create_directory(f.Path() / "lib/b.lrc");
                // A check that follows the link finds nothing there and takes the name as free;
                // writing would then create lib/nowhere.lrc, a file nobody named. The row demands
                // that it does not exist.
                fs::create_symlink("nowhere.lrc", f.Path() / "lib/c.lrc");
                return std::vector<std::string>{"convert", "lib"};
            },
            1, "Failed:\n  lib/a.KAS: write failed: Cannot write \"lib/a.lrc\": it is a named pipe, not a regular file.\n  lib/b.KAS: write failed: Cannot write \"lib/b.lrc\": it is a folder.\n  lib/c.KAS: write failed: Cannot write \"lib/c.lrc\": it is a symbolic link to a file that does not exist.\n",
            "3 songs: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 3 write failed\nWorst matches:\n  100.0% Match  Exact Match! :)  lib/a.KAS\n  100.0% Match  Exact Match! :)  lib/b.KAS\n  100.0% Match  Exact Match! :)  lib/c.KAS\n",
            {{"lib/nowhere.lrc", std::nullopt}}},
        Row{"the same with --overwrite: the pipe is never opened, nothing made past the link",
            [](auto& f) {
                Song(f, "lib/a", GoodKas(), kLyrics);
                Song(f, "lib/b", GoodKas(), kLyrics);
                Song(f, "lib/c", GoodKas(), kLyrics);
                ::mkfifo(f.PathOf("lib/a.lrc").c_str(), 0600);
                fs::create_directory(f.Path() / "lib/b.lrc");
                fs::create_symlink("nowhere.lrc", f.Path() / "lib/c.lrc");
                // The messages are the same as without the option: --overwrite covers ordinary
                // files, not pipes, folders or links to nowhere.
                return std::vector<std::string>{"convert", "lib", "--overwrite"};
            },
            1, "Failed:\n  lib/a.KAS: write failed: Cannot write \"lib/a.lrc\": it is a named pipe, not a regular file.\n  lib/b.KAS: write failed: Cannot write \"lib/b.lrc\": it is a folder.\n  lib/c.KAS: write failed: Cannot write \"lib/c.lrc\": it is a symbolic link to a file that does not exist.\n", "3 songs: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 3 write failed\nWorst matches:\n  100.0% Match  Exact Match! :)  lib/a.KAS\n  100.0% Match  Exact Match! :)  lib/b.KAS\n  100.0% Match  Exact Match! :)  lib/c.KAS\n",
            {{"lib/nowhere.lrc", std::nullopt}}},
        Row{"an export through a link to nowhere, with --overwrite",
            [](auto& f) {
                fs::create_symlink("nowhere.lrc", f.Path() / "link.lrc");
                return std::vector<std::string>{"lrc", Song(f, "s", GoodKas(), kLyrics), "-o",
                                                "link.lrc", "--overwrite"};
            },
            1, "Error: Cannot write \"link.lrc\": it is a symbolic link to a file that does not exist.\n", "",
            {{"nowhere.lrc", std::nullopt}}},
        Row{"an output name that takes the whole limit, replaced",
            [](auto& f) {
                // 251 letters and ".lrc" make 255 bytes, the most that common Linux file systems
                // allow for one name. A temporary that put a dot before the full name and
                // ".cantrel-tmp-" with eight characters after it would need 1 + 255 + 13 + 8 =
                // 277, so the program has to find a shorter one.
                const std::string stem(251, 's');
                Song(f, stem, GoodKas(), kLyrics);
                f.Write(stem + ".lrc", "old");
                return std::vector<std::string>{"convert", stem + ".KAS", "--overwrite"};
            },
            0, "",
            "1 song: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write failed\nWorst matches:\n  100.0% Match  Exact Match! :)  " + std::string(251, 's') + ".KAS\n",
            {{std::string(251, 's') + ".lrc", kTagged}}},

        // Failures that must never look like success.
        Row{"a folder deeper than a path can name",
            [](auto& f) {
                // Comes first because MakeDeepFolder needs "lib" to be there. It is also the song
                // that must still be converted: the folder that cannot be read counts as one more
                // entry, which gives "2 songs" with 1 converted and 1 unreadable.
                Song(f, "lib/a", GoodKas(), kLyrics);
                MakeDeepFolder(f, "lib/deep");
                return std::vector<std::string>{"convert", "lib"};
            },
            1, DeepFolderFailure(),
            "2 songs: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 1 unreadable, 0 write failed\nWorst matches:\n  100.0% Match  Exact Match! :)  lib/a.KAS\n", {{"lib/a.lrc", kTagged}}},
        Row{"a batch whose summary cannot be written",
            [](auto& f) {
                // The song is converted and its file stays, but the exit status still has to be 1.
                // Buffered output may fail only when it is flushed, so an error that nobody looks
                // for at the end would pass as success.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics)};
            },
            1, "Error: cannot write to standard output: No space left on device.\n", "",
            {{"s.lrc", kTagged}}, "/dev/full"},
        Row{"tagged lyrics that cannot be printed",
            [](auto& f) {
                return std::vector<std::string>{"tag", Song(f, "s", GoodKas(), kLyrics)};
            },
            1, "Error: cannot write to standard output: No space left on device.\n", "", {},
            "/dev/full"},
        Row{"a report into a folder that takes no files",
            [](auto& f) {
                // /proc takes no new files, not even from root, so the row gives the same answer
                // whoever runs the tests.
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--report", "/proc/report.json"};
            },
            1, "Error: Cannot write \"/proc/report.json\": the folder \"/proc\" does not take new files.\n", ""},
        Row{"an output folder that is a file",
            [](auto& f) {
                f.Write("out", "a file");
                return std::vector<std::string>{"convert", Song(f, "s", GoodKas(), kLyrics),
                                                "--out-dir", "out"};
            },
            1, "Error: --out-dir \"out\" is a file, not a folder.\n", "", {{"out", "a file"}}},
        Row{"a loop of links, to tag",
            [](auto& f) {
                // Each link names the other, and a link can be made before its target exists.
                // Opening either goes round until the system gives up with ELOOP, which is a
                // different failure from a file that does not exist.
                fs::create_symlink("b.kas", f.Path() / "a.kas");
                fs::create_symlink("a.kas", f.Path() / "b.kas");
                return std::vector<std::string>{"tag", "a.kas"};
            },
            1, "Error: Cannot read the karaoke file \"a.kas\": Too many levels of symbolic links.\n", ""},
        Row{"a loop of links, to convert",
            [](auto& f) {
                fs::create_symlink("b.kas", f.Path() / "a.kas");
                fs::create_symlink("a.kas", f.Path() / "b.kas");
                return std::vector<std::string>{"convert", "a.kas"};
            },
            1, "Failed:\n  a.kas: unreadable: Cannot read the karaoke file \"a.kas\": Too many levels of symbolic links.\n",
            "1 song: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 1 unreadable, 0 write failed\n"},
        Row{"missing lyrics name the file looked for, in tag",
            [](auto& f) {
                return std::vector<std::string>{"tag", f.Write("s.KAS", GoodKas())};
            },
            1, "Error: There's no Lyrics for this karaoke file. Looked for \"{dir}/s.txt\".\n", ""},
        Row{"missing lyrics name the file looked for, in convert",
            [](auto& f) {
                // The song was given by its relative name, so the lyrics looked for are named that
                // way too; the row for tag passes a full path and gets a full path back.
                f.Write("s.KAS", GoodKas());
                return std::vector<std::string>{"convert", "s.KAS"};
            },
            1, "Failed:\n  s.KAS: no lyrics: There's no Lyrics for this karaoke file. Looked for \"s.txt\".\n",
            "1 song: 0 converted, 0 skipped, 1 no lyrics, 0 too short, 0 unreadable, 0 write failed\n"},

        // Lyrics that used to be taken for the wrong lyrics.
        Row{"lyrics with LF line ends only",
            [](auto& f) {
                // There is no CR in the text, so LF ends the lines, and the empty line is dropped
                // without counting as a miss. The output gets CR LF, which makes it equal to
                // kTagged.
                return std::vector<std::string>{
                    "lrc", Song(f, "s", GoodKas(), "Aa one\nBb two\n\nCc three\n"), "-o", "-"};
            },
            0, "", kTagged},
        Row{"lyrics that are only a byte-order mark",
            [](auto& f) {
                // The file has three bytes and so is not empty, but once the mark is taken off
                // nothing is left to match.
                return std::vector<std::string>{"tag", Song(f, "s", GoodKas(), "\xEF\xBB\xBF")};
            },
            1, "Error: The lyrics file \"{dir}/s.txt\" holds only a byte-order mark, no lines.\n", ""},
        Row{"lyrics saved as UTF-16 by Notepad",
            [](auto& f) {
                // The text comes out as UTF-8, not windows-1252: U+00E9 becomes C3 A9, though the
                // row names no encoding. The last line has no line end in the input and gets one
                // in the output.
                return std::vector<std::string>{
                    "lrc",
                    Song(f, "s", GoodKas(), Utf16LittleEndian(u"Aa \u00E9\r\nBb\r\nCc")),
                    "-o", "-"};
            },
            0, "", "[00:01.00]Aa \xC3\xA9\r\n[00:02.00]Bb\r\n[00:03.00]Cc\r\n"},
        Row{"an LRC file larger than the lyrics limit, as the program writes them",
            [](auto& f) {
                std::string lrc;
                // Goes on just past 9 << 20 = 9437184 bytes, which is more than the 8388608
                // allowed for lyrics. That limit must not apply to LRC input, or the program could
                // not read back a file of its own.
                while (lrc.size() <= (9 << 20)) {
                    lrc += "[00:01.00]la la la la la la la la la la\r\n";
                }
                return std::vector<std::string>{"lrc", f.Write("big.lrc", lrc), "-o",
                                                f.PathOf("copy.lrc")};
            },
            0, "{dir}/big.lrc -> {dir}/copy.lrc\n", ""}),
    [](const ::testing::TestParamInfo<Row>& info) {
        // The test framework takes only letters, digits and underscores in a name, so every other
        // character becomes "_": "no slack at all" turns into "no_slack_at_all".
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            // Without the cast, a byte above 0x7F could reach isalnum as a negative number, which
            // is undefined.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// The counterpart of the rows with links to nowhere: a link to a real file is followed. Renaming a
// finished file onto the link's own name would replace the link and leave real.lrc old, so both
// are checked.
TEST(BadInputLinkTest, ExportThroughALinkReplacesItsTargetAndKeepsTheLink) {
    testing::TempFolder folder;
    const std::string kas = Song(folder, "s", GoodKas(), kLyrics);
    folder.Write("real.lrc", "old");
    fs::create_symlink("real.lrc", folder.Path() / "link.lrc");
    // No working folder is passed here, so both files are given by their full paths.
    testing::ProgramRun run =
        testing::RunProgram(kCli, {"lrc", kas, "-o", folder.PathOf("link.lrc"), "--overwrite"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.lrc"));
    // The tag has 10 characters and "Aa one" has 6, so 16 cover the first line without its line
    // end. That is enough to tell the new text from "old".
    EXPECT_EQ(ReadBytes(folder.PathOf("real.lrc")).substr(0, 16), "[00:01.00]Aa one");
}

}  // namespace
}  // namespace cantrel
