/*
 * Runs the command-line program on small songs and compares its exit status, printed text and
 * written files with what is expected, often byte for byte. Tests put a song and its lyrics into
 * the fixture's temporary folder, or take the demo song, start a command through RunInProcess or
 * through RunProgram on the built cantrel-cli, and check the ProgramRun that comes back. A song
 * and its lyrics must share a folder and a name (x.KAS, x.txt), since that is how the commands
 * pair them. The code page variable belongs to the whole process, so the fixture clears it before
 * each test. The placement tests extend that fixture with a song whose middle line the matching
 * pass leaves untagged.
 */
#include "cli/cli_app.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "in_process.h"
#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/same_bytes.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

// The macro is made a std::string first because two C strings cannot be joined with "+".
const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";
const std::string kDemo = std::string(CANTREL_EXAMPLES) + "/demo.KAS";

using testing::RunInProcess;

class CliTest : public ::testing::Test {
  protected:
    // A code page set in the shell that starts the tests would change how songs are read and break
    // the expected bytes. PlacementCliTest inherits this, so its tests start clean too.
    void SetUp() override { unsetenv("CANTREL_CODEPAGE"); }

    // A copy of the example song in a folder of its own.
    std::string CopyDemo() {
        // Needed by tests that export without "-o": the output lands beside the song, which would
        // otherwise be the examples folder. copy_file throws when the target exists, so a test can
        // call this only once.
        fs::copy_file(kDemo, folder_.Path() / "demo.KAS");
        fs::copy_file(std::string(CANTREL_EXAMPLES) + "/demo.txt", folder_.Path() / "demo.txt");
        return folder_.PathOf("demo.KAS");
    }

    // GoogleTest builds a new fixture object for each test, so file names such as "s.KAS" can be
    // used again in another test without meeting.
    TempFolder folder_;
};

TEST_F(CliTest, TagPrintsTheTaggedExampleSong) {
    testing::ProgramRun run = RunInProcess({"tag", kDemo});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // rfind with position 0 looks at the start alone, so a result of 0 means "starts with" and a
    // later occurrence does not count.
    EXPECT_EQ(run.out.rfind("[00:12.40]Morning light on the harbour wall\r\n"
                            "[00:16.00]Gulls are calling over the bay\r\n",
                            0),
              0u);
    // A line that no timing matches stays in its place without a tag, here between two tagged
    // ones.
    EXPECT_NE(run.out.find("[00:49.60]Oh, the sea will keep what it borrows\r\n"
                           "Every sailor knows it's true\r\n"
                           "[00:56.80]Hold the line"),
              std::string::npos);
    EXPECT_TRUE(run.out.ends_with("[01:37.60]Home at the end of the day\r\n"));
}

TEST_F(CliTest, TagJsonHoldsWhatTheWindowShows) {
    testing::ProgramRun run = RunInProcess({"tag", kDemo, "--json"});
    // A failed run is stopped here with its error text; going on would make parse throw on output
    // that is not JSON.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json song = nlohmann::json::parse(run.out);
    // The percentage follows from these two counts: (20 - 1) / 20 = 95.0%.
    EXPECT_EQ(song["lines"], 20);
    EXPECT_EQ(song["misses"], 1);
    EXPECT_EQ(song["match"], "95.0% Match");
    EXPECT_EQ(song["verdict"], "High Match");
    EXPECT_EQ(song["unmatched"], nlohmann::json::array({"[00:44.00]Hm"}));
    // Ties the JSON text to the plain output, so neither form can change without the other.
    EXPECT_EQ(song["text"], RunInProcess({"tag", kDemo}).out);
}

// tag --json writes its object a piece at a time; the bytes are those a dump
// of the whole object writes, for a song that gives up on every line, one
// that gives up on none and the example.
TEST_F(CliTest, TagJsonIsWrittenAsADumpOfTheWholeObject) {
    // The syllables hold a quote and a backslash, which JSON must escape, and they come back in
    // the "unmatched" list. No lyrics line holds a Q, so not one of the five is matched.
    folder_.Write("hopeless.KAS",
                  testing::KasBytes({{1, "Q1"}, {2, "Q\""}, {3, "Q\\"}, {4, "Q4"}, {5, "Q5"}}));
    std::string lyrics;
    for (int k = 0; k < 40; ++k) {
        // Quotes, a tab, a two-byte and a four-byte UTF-8 character in each line exercise the
        // escaping of the long "text" string.
        lyrics += "Line \"" + std::to_string(k) + "\"\tcaf\xC3\xA9 \xF0\x9F\x98\x80\r\n";
    }
    folder_.Write("hopeless.txt", lyrics);
    folder_.Write("exact.KAS", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}));
    folder_.Write("exact.txt", "Aa\r\nBb\r\n");
    struct Case {
        std::string kas;
        // Entries expected in the "unmatched" array, repeats included. Five records against 40
        // lines give 5 * 40 + 5 = 205 entries, which is the 5 * 41 below, so the same timing is
        // listed many times.
        std::size_t unmatched;
    };
    // Five for each line, and five more past the last one.
    for (const Case& c : {Case{folder_.PathOf("hopeless.KAS"), 5 * 41},
                          Case{folder_.PathOf("exact.KAS"), 0}, Case{kDemo, 1}}) {
        testing::ProgramRun run = RunInProcess({"tag", c.kas, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json song = nlohmann::json::parse(run.out);
        // Parsing drops the layout and dump(2) writes it anew with keys in alphabetical order and
        // an indent of two. The comparison therefore holds only if the program writes its keys in
        // that order too, with the same escapes and one line end after the object.
        EXPECT_TRUE(testing::SameBytes(run.out, song.dump(2) + "\n")) << c.kas;
        EXPECT_EQ(song["unmatched"].size(), c.unmatched) << c.kas;
        EXPECT_EQ(song["text"], RunInProcess({"tag", c.kas}).out) << c.kas;
    }
}

TEST_F(CliTest, FailuresSayWhyAndExitWithTheirStatus) {
    std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}});
    // The song itself is the same in both files, so what differs between these two failures is the
    // lyrics: none for the first, a single line for the second.
    folder_.Write("nolyrics.KAS", kas);
    folder_.Write("short.KAS", kas);
    folder_.Write("short.txt", "Only one line\r\n");
    fs::create_directory(folder_.Path() / "folder.KAS");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;  // all of it
    };
    auto path = [this](const char* name) { return folder_.PathOf(name); };
    const std::string usage = "Run with --help for more information.\n";
    // Status 1 is for songs and files, 2 for wrong usage. Errors in the arguments themselves end
    // with the hint about --help, while an unknown code page does not. An unknown command gets the
    // same message as no command at all.
    const Case cases[] = {
        {{"tag", path("missing.KAS")},
         1,
         "Error: Cannot read the karaoke file \"" + path("missing.KAS") +
             "\": it does not exist.\n"},
        {{"tag", path("folder.KAS")},
         1,
         "Error: Cannot read the karaoke file \"" + path("folder.KAS") + "\": it is a folder.\n"},
        {{"tag", path("nolyrics.KAS")},
         1,
         "Error: There's no Lyrics for this karaoke file. Looked for \"" + path("nolyrics.txt") +
             "\".\n"},
        {{"lrc", path("short.KAS")},
         1,
         "Error: Lyrics MUST have at least 2 lines! You likely have the wrong lyrics for this kas "
         "file. The lyrics file \"" +
             path("short.txt") + "\" holds 1 line.\n"},
        {{"snc", path("missing.lrc")},
         1,
         "Error: Cannot read \"" + path("missing.lrc") + "\": No such file or directory.\n"},
        {{"lrc", kDemo, "-o", path("no/folder/x.lrc")},
         1,
         "Error: Cannot write \"" + path("no/folder/x.lrc") + "\": the folder \"" +
             path("no/folder") + "\" does not exist.\n"},
        {{}, 2, "A subcommand is required\n" + usage},
        {{"tag"}, 2, "SONG.KAS is required\n" + usage},
        {{"tag", kDemo, "--frobnicate"},
         2,
         "The following argument was not expected: --frobnicate\n" + usage},
        {{"frobnicate"}, 2, "A subcommand is required\n" + usage},
        {{"tag", kDemo, "--codepage", "no-such-page"},
         2,
         "Error: Unknown code page \"no-such-page\".\n"},
    };
    for (const Case& c : cases) {
        testing::ProgramRun run = testing::RunProgram(kCli, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err, c.err);
        // Whoever pipes the output must not receive part of a failure as if it were lyrics.
        EXPECT_EQ(run.out, "");
    }
    // The "lrc" case above was refused for its one-line lyrics, and a refused export must not
    // leave a file behind.
    EXPECT_FALSE(fs::exists(folder_.Path() / "short.lrc"));
}

// The lines of a help text.
std::vector<std::string> LinesOf(const std::string& text) {
    // getline drops the LF, and a text that ends in one gives no empty last entry. Empty lines in
    // the middle are kept, so a blank line among the examples would fail the check on them.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The overview is read whole: it is the one place a user learns which
// commands there are, so a command missing from it (or listed without what
// it does) is a command nobody finds. Each command's own help opens with the
// same sentence, names itself in its usage, takes a code page and ends with
// examples of itself.
TEST_F(CliTest, HelpExplainsEveryCommandWithAnExample) {
    struct Command {
        std::string name;
        std::string description;
        std::string usage;
    };
    // Both the overview and each command's own help are checked against this table. A new command
    // needs a row here, in the order the overview lists it, or the exact comparison fails.
    const Command commands[] = {
        {"tag",
         "Load the lyrics beside SONG.KAS, match them to its timings and print the tagged text "
         "(UTF-8).",
         "Usage: cantrel-cli tag [OPTIONS] SONG.KAS"},
        {"lrc", "Write the tagged lyrics as an LRC file.",
         "Usage: cantrel-cli lrc [OPTIONS] INPUT"},
        {"snc", "Write the tagged lines as an SNC file (eight-digit timestamps between markers).",
         "Usage: cantrel-cli snc [OPTIONS] INPUT"},
        {"convert",
         "Convert whole libraries: every KAS file given, or found in the folders given, to LRC "
         "(and/or SNC), with a summary and a report.",
         "Usage: cantrel-cli convert [OPTIONS] PATH..."},
    };
    // Each on its line, the descriptions in a column 30 characters in.
    std::string listed;
    for (const Command& command : commands) {
        // For "tag": two spaces, three letters and 28 - 3 = 25 spaces put the description 30
        // characters in. A name must not be longer than 28 characters, since the unsigned
        // subtraction would wrap.
        listed += "  " + command.name + std::string(28 - command.name.size(), ' ') +
                  command.description + "\n";
    }
    testing::ProgramRun run = testing::RunProgram(kCli, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Cantrel turns a karaoke file's timings into time-tagged lyrics: it loads the lyrics "
              "file beside a .KAS file, writes a [mm:ss.xx] tag in front of each line a timing "
              "record matches, and exports LRC and SNC lyrics.\n"
              "Usage: cantrel-cli [OPTIONS] SUBCOMMAND\n\n"
              "Options:\n"
              "  -h,--help                   Print this help message and exit\n"
              "  --version                   Show the version and exit\n\n"
              "Subcommands:\n" +
                  listed +
                  "\nExit status: 0 done, 1 a song could not be read, tagged or written, 2 wrong "
                  "usage.\n"
                  "Run 'cantrel-cli COMMAND --help' for a command's options and an example.\n");

    for (const Command& command : commands) {
        testing::ProgramRun commandHelp = testing::RunProgram(kCli, {command.name, "--help"});
        EXPECT_EQ(commandHelp.exitCode, 0) << command.name;
        const std::vector<std::string> lines = LinesOf(commandHelp.out);
        // The two checks that follow index the first two lines, so a shorter help has to stop the
        // test here.
        ASSERT_GE(lines.size(), 2u) << commandHelp.out;
        EXPECT_EQ(lines[0], command.description);
        EXPECT_EQ(lines[1], command.usage);
        // Counting, rather than finding, also catches an option that is listed twice. The space
        // after TEXT keeps the prefix from matching a longer word.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.starts_with("  --codepage TEXT ");
                                }),
                  1)
            << commandHelp.out;
        // The help ends with its examples, each a run of this command.
        const auto examples = std::find(lines.begin(), lines.end(), "Examples:");
        // This must be fatal: the loop starts one past the heading, and stepping past end() is
        // undefined.
        ASSERT_NE(examples, lines.end()) << commandHelp.out;
        // The heading and at least one example after it; with the heading alone the distance would
        // be 1 and the loop would check nothing.
        EXPECT_GE(lines.end() - examples, 2) << commandHelp.out;
        for (auto line = examples + 1; line != lines.end(); ++line) {
            EXPECT_TRUE(line->starts_with("  cantrel-cli " + command.name + " ")) << *line;
        }
    }
}

TEST_F(CliTest, ExportsGoBesideTheSongOrWhereTold) {
    std::string kas = CopyDemo();
    std::string tagged = RunInProcess({"tag", kas}).out;

    testing::ProgramRun run = testing::RunProgram(kCli, {"lrc", kas});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The file equals the printed text for this song, but that is no general rule: "tag" prints
    // UTF-8, while an export is written in the song's code page, as the cp1251 test shows.
    EXPECT_EQ(ReadBytes(folder_.PathOf("demo.lrc")), tagged);
    // The summary goes to the error stream, so that with "-o -" the output stream carries the
    // lyrics alone.
    EXPECT_EQ(run.err, kas + ": 20 lines, 1 missed, 95.0% Match, High Match -> " +
                           folder_.PathOf("demo.lrc") + "\n");

    run = testing::RunProgram(kCli, {"lrc", kas, "-o", "-"});
    EXPECT_EQ(run.out, tagged);

    run = testing::RunProgram(kCli, {"snc", kas, "-o", folder_.PathOf("out.snc")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string snc = ReadBytes(folder_.PathOf("out.snc"));
    // [00:12.40] becomes 00001240 between the two markers, after an opening entry at time zero
    // with a blank line. The literals are split after \xE2 because a hex escape takes in every hex
    // digit that follows, and the zeros would become part of it.
    EXPECT_EQ(snc.rfind("\xA2\xE2"
                        "00000000\xA2\xD0\r\n \r\n"
                        "\xA2\xE2"
                        "00001240\xA2\xD0\r\nMorning light on the harbour wall\r\n",
                        0),
              0u);
}

TEST_F(CliTest, LrcInputIsTakenAsItIsAndCleanedUpOnRequest) {
    // The input mixes LF, CR and CR LF and has no line end after the last line. The expected text
    // shows each line end turned into CR LF and none added at the end.
    std::string lrc =
        folder_.Write("song.lrc", "[00:01.00]One\ntitle line\r[00:20.00]Two\r\n[00:22.00]Three");
    testing::ProgramRun run = RunInProcess({"lrc", lrc, "-o", "-"});
    EXPECT_EQ(run.out, "[00:01.00]One\r\ntitle line\r\n[00:20.00]Two\r\n[00:22.00]Three");

    run = RunInProcess({"lrc", lrc, "-o", "-", "--remove-untagged"});
    EXPECT_EQ(run.out, "[00:01.00]One\r\n[00:20.00]Two\r\n[00:22.00]Three");

    // The empty line comes 5 seconds after the first tag, at 1 + 5 = 6, and below the untagged
    // line that belongs to it. None follows the second tag, as 20 + 5 = 25 is already past the
    // next one at 22, and none follows the last.
    run = RunInProcess({"lrc", lrc, "-o", "-", "--add-empty", "5", "--slack", "1"});
    EXPECT_EQ(run.out,
              "[00:01.00]One\r\ntitle line\r\n[00:06.00] \r\n[00:20.00]Two\r\n[00:22.00]Three");

    // Unlike the LRC output, the SNC output ends its last line with CR LF.
    run = RunInProcess({"snc", lrc, "-o", "-", "--remove-untagged"});
    EXPECT_EQ(run.out,
              "\xA2\xE2"
              "00000000\xA2\xD0\r\n \r\n"
              "\xA2\xE2"
              "00000100\xA2\xD0\r\nOne\r\n"
              "\xA2\xE2"
              "00002000\xA2\xD0\r\nTwo\r\n"
              "\xA2\xE2"
              "00002200\xA2\xD0\r\nThree\r\n");
}

TEST_F(CliTest, TheCodePageDecidesHowBytesAreRead) {
    // Cyrillic has no key letters (those are a-z and 0-9), so these lines are
    // found through a later word, without regard to case.
    folder_.Write("ru.KAS", testing::KasBytes({{1, "\xC0\xC1"}, {2, "\xE2\xE3"}}));
    folder_.Write("ru.txt", "\xC0\xF5 \xE0\xE1\xE2\r\n\xC2\xEE \xE2\xE3\xE4\r\n");
    testing::ProgramRun run =
        RunInProcess({"tag", folder_.PathOf("ru.KAS"), "--json", "--codepage", "cp1251"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json song = nlohmann::json::parse(run.out);
    // The JSON is UTF-8 whatever the song's code page, so the single byte C0 comes out as the pair
    // D0 90.
    EXPECT_EQ(song["text"],
              "[00:01.00]\xD0\x90\xD1\x85 \xD0\xB0\xD0\xB1\xD0\xB2\r\n"
              "[00:02.00]\xD0\x92\xD0\xBE \xD0\xB2\xD0\xB3\xD0\xB4\r\n");
    EXPECT_EQ(song["encoding"], "cp1251");

    // The same through the environment, and the export goes back to cp1251.
    setenv("CANTREL_CODEPAGE", "cp1251", 1);
    run = RunInProcess({"lrc", folder_.PathOf("ru.KAS"), "-o", "-"});
    // Cleared right after the run and before the check, so the variable is gone whatever the
    // result.
    unsetenv("CANTREL_CODEPAGE");
    EXPECT_EQ(run.out, "[00:01.00]\xC0\xF5 \xE0\xE1\xE2\r\n[00:02.00]\xC2\xEE \xE2\xE3\xE4\r\n");
}

#ifndef _WIN32
// Windows takes the separator from the user's regional settings, which no
// environment variable changes; the locale is built with Linux's localedef.
TEST_F(CliTest, ThePercentageFollowsTheLocaleAndTagsNeverDo) {
    // A German locale, built here so the test needs nothing installed beyond
    // Debian's locale sources (package locales).
    testing::ProgramRun made = testing::RunProgram(
        "/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", folder_.PathOf("de_DE.UTF-8")});
    // Without the locale the runs below would fall back to a decimal point and fail for a reason
    // hard to see.
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // LOCPATH sends glibc to the temporary folder for its locales, where the subfolder built above
    // bears the name given in LC_ALL. LC_ALL overrides the other locale variables, so the settings
    // of the machine do not matter.
    const std::vector<std::string> german = {"LOCPATH=" + folder_.Path().string(),
                                             "LC_ALL=de_DE.UTF-8"};
    testing::ProgramRun run = testing::RunProgram(kCli, {"tag", kDemo, "--json"}, german);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json song = nlohmann::json::parse(run.out);
    // The comma does no harm to the JSON, because the figure is part of a string and not a number.
    EXPECT_EQ(song["match"], "95,0% Match");
    EXPECT_EQ(song["verdict"], "High Match");
    // Tags are a file format and keep their point under any locale; a comma here would spoil the
    // exported lyrics.
    EXPECT_NE(song["text"].get<std::string>().find("[00:12.40]"), std::string::npos);

    // The same call under the C locale gives the point again, which shows that the comma came from
    // the locale.
    run = testing::RunProgram(kCli, {"tag", kDemo, "--json"}, {"LC_ALL=C"});
    EXPECT_EQ(nlohmann::json::parse(run.out)["match"], "95.0% Match");
}
#endif

// A song whose second line starts with a quote: its record's syllable is the
// line's first two characters, "'C", which the matching pass's key skips,
// so the pass leaves the line untagged and the timing unmatched.
class PlacementCliTest : public CliTest {
  protected:
    // The name goes without its extension and may hold a folder, as in "lib/a". The returned path
    // is that of the .KAS file, ready to pass to a command.
    std::string QuotedSong(const std::string& name) {
        folder_.Write(name + ".txt", "Aa one\r\n'Cause two\r\nCc three\r\n");
        return folder_.Write(name + ".KAS", testing::KasBytes({{1, "Aa"}, {2, "'C"}, {3, "Cc"}}));
    }
};

TEST_F(PlacementCliTest, TagPlacesTheSureSuggestionsAndSaysWhat) {
    const std::string kas = QuotedSong("s");
    // Placement leaves the matching figures alone: 2 of 3 lines matched, so 66.7% with one miss,
    // and the timing stays in "unmatched". Only "placed", "taggedLines" (now 3) and "text" show
    // what was added.
    testing::ProgramRun run = RunInProcess({"tag", kas, "--json", "--place-unmatched"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Paths as JSON writes them (Windows' backslashes escaped).
    EXPECT_EQ(
        run.out,
        "{\n  \"encoding\": \"windows-1252\",\n  \"kas\": " + nlohmann::json(kas).dump() +
            ",\n  \"lines\": 3,\n  \"lyrics\": " + nlohmann::json(folder_.PathOf("s.txt")).dump() +
            ",\n  \"match\": \"66.7% Match\",\n  \"misses\": 1,\n"
            "  \"placed\": [\n    {\n      \"confidence\": \"sure\",\n"
            "      \"line\": 2,\n      \"syllable\": \"'C\",\n"
            "      \"tag\": \"[00:02.00]\"\n    }\n  ],\n"
            "  \"taggedLines\": 3,\n"
            "  \"text\": \"[00:01.00]Aa one\\r\\n[00:02.00]'Cause two\\r\\n"
            "[00:03.00]Cc three\\r\\n\",\n"
            "  \"unmatched\": [\n    \"[00:02.00]'C\"\n  ],\n"
            "  \"verdict\": \"Poor Match\"\n}\n");
    // Without the option, the pass's own text.
    EXPECT_EQ(RunInProcess({"tag", kas}).out,
              "[00:01.00]Aa one\r\n'Cause two\r\n[00:03.00]Cc three\r\n");
    // "maybe" takes in the sure suggestions as well, so the line placed by the bare option is
    // placed here too.
    EXPECT_EQ(RunInProcess({"tag", kas, "--place-unmatched=maybe"}).out,
              "[00:01.00]Aa one\r\n[00:02.00]'Cause two\r\n[00:03.00]Cc three\r\n");
    // A value other than the two counts as wrong usage, hence status 2 and the hint about --help.
    run = RunInProcess({"tag", kas, "--place-unmatched=soon"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "--place-unmatched takes sure or maybe, not \"soon\"\n"
              "Run with --help for more information.\n");
}

// Line 1's record carries line 2's letters, so the pass gives line 2 that
// record's time and leaves line 2's own over: it goes beside the borrowed
// tag, and the line counts once among the tagged ones.
TEST_F(PlacementCliTest, ALineTaggedFromAnotherRecordTakesItsOwnBesideIt) {
    folder_.Write("b.txt", "Aa one\r\nBb two\r\nCc three\r\nDd four\r\nEe five\r\n");
    const std::string kas = folder_.Write(
        "b.KAS", testing::KasBytes({{1, "Bb"}, {2, "Bb"}, {3, "Cc"}, {4, "Dd"}, {5, "Ee"}}));
    testing::ProgramRun run = RunInProcess({"tag", kas, "--json", "--place-unmatched"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json song = nlohmann::json::parse(run.out);
    // Comparing parsed values makes the spacing and the line break in the raw string irrelevant.
    EXPECT_EQ(song["placed"], nlohmann::json::parse(R"([{"confidence": "sure", "line": 2,
        "syllable": "Bb", "tag": "[00:02.00]"}])"));
    EXPECT_EQ(song["taggedLines"], 4);
    EXPECT_EQ(song["text"],
              "Aa one\r\n[00:02.00][00:01.00]Bb two\r\n[00:03.00]Cc three\r\n"
              "[00:04.00]Dd four\r\n[00:05.00]Ee five\r\n");
    EXPECT_EQ(song["unmatched"], nlohmann::json::parse(R"(["[00:02.00]Bb"])"));
}

TEST_F(PlacementCliTest, ExportsAndBatchesPlaceBeforeTheyWrite) {
    const std::string kas = QuotedSong("s");
    // The two options together show the order of the steps: if untagged lines were removed before
    // the placement, "'Cause two" would be gone from the output.
    testing::ProgramRun run =
        RunInProcess({"lrc", kas, "-o", "-", "--place-unmatched", "--remove-untagged"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "[00:01.00]Aa one\r\n[00:02.00]'Cause two\r\n[00:03.00]Cc three\r\n");

    // Two songs in a subfolder, so that "convert" has to find them itself and add up their counts.
    QuotedSong("lib/a");
    QuotedSong("lib/b");
    run = RunInProcess({"convert", folder_.PathOf("lib"), "--place-unmatched", "--report",
                        folder_.PathOf("report.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The batch summary goes to the output stream, unlike that of a single export. Each song has 3
    // lines, 2 tagged by the pass and 1 by placement, which makes 2 placed and 6 of 6 tagged, yet
    // both still count as 66.7% matches.
    EXPECT_EQ(run.out,
              "2 songs: 2 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\nPlaced 2 unmatched timings in front of their lines: 6 of 6 lines are "
              "tagged now (the match figures are the matching pass's own).\nWorst matches:\n"
              "  66.7% Match  Poor Match  " +
                  folder_.PathOf("lib/a.KAS") + "\n  66.7% Match  Poor Match  " +
                  folder_.PathOf("lib/b.KAS") + "\n");
    EXPECT_EQ(ReadBytes(folder_.PathOf("lib/a.lrc")),
              "[00:01.00]Aa one\r\n[00:02.00]'Cause two\r\n[00:03.00]Cc three\r\n");
    // Each row with what was placed and the lines tagged after it; the
    // unmatched list is still the matching pass's.
    std::string rows;
    for (const char* song : {"lib/a", "lib/b"}) {
        const std::string stem = folder_.PathOf(song);
        // The row has one field for each of the 16 header columns; the two commas after
        // "converted" are the empty message, and the closing 1 and 3 are the placed timings and
        // tagged lines. Paths go in without quotes, so the temporary folder's path must hold
        // nothing that CSV would quote.
        rows += stem + ".KAS," + stem + ".txt," + stem +
                ".lrc,3,1,66.7% Match,Poor Match,[00:02.00]'C,converted,,no,yes,no,no,1,3\r\n";
    }
    EXPECT_EQ(ReadBytes(folder_.PathOf("report.csv")),
              "kas,lyrics,outputs,lines,misses,match,verdict,unmatched,outcome,"
              "message,lrc_starts_untagged,name_fits_format,lrc_not_utf8,lrc_mark_without_header,"
              "placed,tagged_lines\r\n" +
                  rows);
}

}  // namespace
}  // namespace cantrel
