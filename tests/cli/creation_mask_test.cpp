#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;

const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";

// Sets the creation mask for one test and puts the old one back.
class CreationMask {
  public:
    explicit CreationMask(mode_t mask) : saved_(::umask(mask)) {}
    ~CreationMask() { ::umask(saved_); }

  private:
    mode_t saved_;
};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A user who keeps their files private (umask 077) must get private folders
// and outputs from a batch, also while several workers make folders at once:
// reading the mask must never change it, not even for a moment.
TEST(CreationMaskTest, ABatchMakesFoldersAndFilesUnderTheUsersMask) {
    testing::TempFolder folder;
    const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}});
    constexpr int kFolders = 40;
    for (int i = 0; i < kFolders; ++i) {
        const std::string song = "lib/album" + std::to_string(i) + "/song";
        folder.Write(song + ".KAS", kas);
        folder.Write(song + ".txt", "Aa one\r\nBb two\r\n");
    }
    const fs::path out = fs::path(folder.PathOf("out")) / "nested";
    testing::ProgramRun run;
    {
        CreationMask mask(077);
        run = testing::RunProgram(
            kCli, {"convert", folder.PathOf("lib"), "--out-dir", out.string(), "--jobs", "4"});
    }
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    int folders = 0;
    int files = 0;
    EXPECT_EQ(ModeOf(out), 0700u);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (entry.is_directory()) {
            ++folders;
            EXPECT_EQ(ModeOf(entry.path()), 0700u) << entry.path();
        } else {
            ++files;
            EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
        }
    }
    EXPECT_EQ(folders, kFolders);
    EXPECT_EQ(files, kFolders);  // an LRC each
}

}  // namespace
}  // namespace cantrel
