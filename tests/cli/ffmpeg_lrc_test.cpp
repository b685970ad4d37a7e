#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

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

}  // namespace
}  // namespace cantrel
