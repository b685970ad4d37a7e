#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

// FFmpeg's LRC reader, a real consumer of our files, must get every tagged
// line of the example song back with its time.
TEST(FfmpegReadsOurLrcTest, EveryTaggedLineComesBackWithItsTime) {
    testing::TempFolder folder;
    const std::string lrc = folder.PathOf("demo.lrc");
    testing::ProgramRun export_ =
        testing::RunProgram(std::string(CANTREL_BIN_DIR) + "/cantrel-cli",
                            {"lrc", std::string(CANTREL_EXAMPLES) + "/demo.KAS", "-o", lrc});
    ASSERT_EQ(export_.exitCode, 0) << export_.err;

    testing::ProgramRun ffmpeg = testing::RunProgram(
        "/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", lrc, "-f", "srt", "-"});
    ASSERT_EQ(ffmpeg.exitCode, 0) << "ffmpeg (Debian package ffmpeg) must be installed: "
                                  << ffmpeg.err;

    // SRT cues: "00:00:12,400 --> ..." followed by the line's words.
    std::map<std::string, std::string> cues;
    std::regex cue(R"((\d\d):(\d\d):(\d\d),(\d\d)0 --> [^\n]*\n([^\n]*))");
    for (auto it = std::sregex_iterator(ffmpeg.out.begin(), ffmpeg.out.end(), cue);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        EXPECT_EQ(m[1], "00");
        cues[m[2].str() + ":" + m[3].str() + "." + m[4].str()] = m[5];
    }

    std::istringstream lines(testing::ReadBytes(lrc));
    std::string line;
    int tagged = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 10 && line[0] == '[') {
            ++tagged;
            std::string time = line.substr(1, 8);
            ASSERT_TRUE(cues.count(time)) << "no cue at " << time;
            EXPECT_EQ(cues[time], line.substr(10));
        }
    }
    EXPECT_EQ(tagged, 19);
    EXPECT_EQ(cues.size(), 19u);
}

// What made FFmpeg refuse a whole file is an untagged first line; words that
// are not UTF-8 it drops one cue at a time. A header line or
// --remove-untagged, with --encoding utf-8 or --bom, give every cue.
TEST(FfmpegReadsOurLrcTest, OpensTheFilesThePlayerOptionsMake) {
    struct Row {
        std::vector<std::string> options;
        bool opens;
        bool accented;  // the windows-1252 line comes through
    };
    const Row rows[] = {
        {{}, false, false},
        {{"--encoding", "utf-8"}, false, false},  // still starts untagged
        {{"--title", "Song"}, true, false},       // still windows-1252
        {{"--title", "Song", "--encoding", "utf-8"}, true, true},
        {{"--by", "Me", "--bom"}, true, true},
        {{"--remove-untagged", "--encoding", "utf-8"}, true, true},
        {{"--name-format", "%{artist} - %{title}", "--encoding", "UTF8", "--eol", "lf"},
         true,
         true},
        {{"--for-players"}, true, true},
    };
    testing::TempFolder folder;
    const std::string input = folder.Write(
        "Someone - Song.lrc", "Intro, untimed\r\n[00:01.00]Caf\xE9\r\n[00:02.50]Two\r\n");
    for (const Row& row : rows) {
        std::vector<std::string> arguments = {"lrc", input, "-o", folder.PathOf("out.lrc"),
                                              "--overwrite"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        testing::ProgramRun export_ =
            testing::RunProgram(std::string(CANTREL_BIN_DIR) + "/cantrel-cli", arguments);
        ASSERT_EQ(export_.exitCode, 0) << export_.err;
        testing::ProgramRun ffmpeg =
            testing::RunProgram("/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-i",
                                                    folder.PathOf("out.lrc"), "-f", "srt", "-"});
        const std::string what = row.options.empty() ? "no options" : row.options[0];
        EXPECT_EQ(ffmpeg.exitCode == 0, row.opens) << what << ": " << ffmpeg.err;
        if (row.opens) {
            EXPECT_EQ(ffmpeg.out.find("00:00:01,000 --> 00:00:02,500\nCaf\xC3\xA9\n") !=
                          std::string::npos,
                      row.accented)
                << what << ": " << ffmpeg.out;
            EXPECT_NE(ffmpeg.out.find("00:00:02,500\nTwo\n"), std::string::npos)
                << what << ": " << ffmpeg.out;
        }
    }
}

}  // namespace
}  // namespace cantrel
