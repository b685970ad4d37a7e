#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/native_path.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";

// Names beyond any ANSI code page reach the program through its UTF-16
// command line, and come back in the messages as UTF-8, whatever the
// names hold: Latin, CJK, and a character outside the BMP.
TEST(UnicodeArgumentsTest, NamesOutsideTheAnsiCodePageAreReadWrittenAndShown) {
    const char* names[] = {"caf\xC3\xA9 \xC3\xBC", "\xE4\xB8\xAD\xE6\x96\x87",
                           "smile \xF0\x9F\x98\x80", "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"};
    for (const std::string name : names) {
        testing::TempFolder folder;
        const std::filesystem::path kas = std::filesystem::path(CANTREL_EXAMPLES) / "demo.KAS";
        const std::string song = folder.PathOf(name + "/" + name + ".KAS");
        std::filesystem::create_directories(PathFromUtf8(folder.PathOf(name)));
        std::filesystem::copy_file(kas, PathFromUtf8(song));
        std::filesystem::copy_file(std::filesystem::path(CANTREL_EXAMPLES) / "demo.txt",
                                   PathFromUtf8(folder.PathOf(name + "/" + name + ".txt")));

        const std::string lrc = folder.PathOf(name + "/" + name + ".lrc");
        testing::ProgramRun run = testing::RunProgram(kCli, {"lrc", song});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, song + ": 20 lines, 1 missed, 95.0% Match, High Match -> " + lrc + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(
            testing::ReadBytes(lrc).rfind("[00:12.40]Morning light on the harbour wall\r\n", 0), 0u)
            << name;
    }
}

}  // namespace
}  // namespace cantrel
