/*
 * Checks that a write whose flush fails is reported and leaves the earlier output in place, first
 * for a single durable write and then for a whole batch. A guard object swaps the flush call for
 * one that fails and puts the former calls back when its scope ends. The batch runs inside the
 * test's process, since a separate program would not see the swap. Files are inspected after the
 * guard is gone.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/in_process.h"
#include "platform/file_system_calls.h"
#include "platform/prepared_file.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;

// A disk that takes the bytes but refuses to flush them, as a failing
// drive or a network share that lost its server does.
int RefuseToFlush(void*) {
    // The failure carries a Windows error code, and the first test expects it to surface as the
    // text for EIO.
    SetLastError(ERROR_IO_DEVICE);
    return 0;
}

class FlushRefused {
  public:
    FlushRefused() : previous_(ReplaceFileSystemCallsForTesting({RefuseToFlush})) {}
    ~FlushRefused() { ReplaceFileSystemCallsForTesting(previous_); }

  private:
    FileSystemCalls previous_;
};

// Lists files in subfolders too, so a leftover temporary shows up wherever it lies. Names are
// relative with forward slashes, and sorted because directory order is unspecified.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            names.push_back(fs::relative(entry.path(), folder).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FailedFlushTest, AWriteTheDiskCannotFlushFailsAndKeepsTheOldFile) {
    testing::TempFolder folder;
    const std::string target = folder.Write("song.lrc", "old");
    // The lambda confines the refusal to this one write; the guard is destroyed as it returns.
    Result<WriteOutcome> written = [&] {
        FlushRefused refused;
        return WriteFileDurably(target, "new", {});
    }();
    EXPECT_EQ(written.Message(),
              "Cannot write \"" + target +
                  "\": its bytes could not be flushed to the disk: " + std::strerror(EIO) + ".");
    EXPECT_EQ(testing::ReadBytes(target), "old");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"song.lrc"});  // no temporary left
}

TEST(FailedFlushTest, ABatchTheDiskCannotFlushFailsEverySongAndKeepsTheirOutputs) {
    testing::TempFolder folder;
    const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}});
    for (const char* song : {"lib/one", "lib/two"}) {
        folder.Write(std::string(song) + ".KAS", kas);
        folder.Write(std::string(song) + ".txt", "Aa one\r\nBb two\r\n");
        folder.Write(std::string(song) + ".lrc", "corrected by hand");
    }
    testing::ProgramRun run;
    {
        FlushRefused refused;
        run =
            testing::RunInProcess({"convert", folder.PathOf("lib"), "--overwrite", "--jobs", "2"});
    }
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Only the summary line is compared. Both songs must count as failed writes, so one failure
    // neither hides the other nor stops the batch.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "2 songs: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 2 write "
              "failed");
    for (const char* lrc : {"lib/one.lrc", "lib/two.lrc"}) {
        EXPECT_EQ(testing::ReadBytes(folder.PathOf(lrc)), "corrected by hand") << lrc;
    }
    EXPECT_EQ(NamesIn(folder.Path()),
              (std::vector<std::string>{"lib/one.KAS", "lib/one.lrc", "lib/one.txt", "lib/two.KAS",
                                        "lib/two.lrc", "lib/two.txt"}));
}

}  // namespace
}  // namespace cantrel
