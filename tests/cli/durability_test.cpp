// What a batch leaves when it is killed, interrupted, or told by the disk
// that its files did not arrive: old files or new ones, never half of one,
// never a success that was not.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "cli/cli_app.h"
#include "in_process.h"
#include "platform/file_system_calls.h"
#include "platform/temporary_files.h"
#include "support/file_system_fakes.h"
#include "support/kas_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::FailWithEio;
using testing::NoHardLinks;
using testing::NoRenameFlags;
using testing::ReadBytes;

const std::string kCli = std::string(CANTREL_BIN_DIR) + "/cantrel-cli";
const std::string kTagged = "[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[00:03.00]Cc three\r\n";

class DurabilityTest : public ::testing::Test {
  protected:
    void SetUp() override { unsetenv("CANTREL_CODEPAGE"); }

    // A library whose every song already has an output a batch would replace.
    void MakeLibrary(int songs) {
        const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}});
        for (int k = 0; k < songs; ++k) {
            const std::string stem =
                "lib/d" + std::to_string(k / 100) + "/song" + std::to_string(k);
            folder_.Write(stem + ".KAS", kas);
            folder_.Write(stem + ".txt", "Aa one\r\nBb two\r\nCc three\r\n");
            folder_.Write(stem + ".lrc", "old");
        }
    }

    // Outputs by what they hold: the old bytes, the new ones, or anything else.
    std::map<std::string, int> OutputsByContents() {
        std::map<std::string, int> counts;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.Path() / "lib")) {
            if (entry.path().extension() == ".lrc") {
                const std::string bytes = ReadBytes(entry.path().string());
                ++counts[bytes == "old" ? "old" : bytes == kTagged ? "new" : "other: " + bytes];
            }
        }
        return counts;
    }

    // Whether an output holds the new bytes (a claim of its name is empty).
    bool AnOutputIsWritten() {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder_.Path() / "lib", error)) {
            if (entry.path().extension() == ".lrc" && ReadBytes(entry.path().string()) == kTagged) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> Temporaries() {
        static const std::regex pattern(R"(\..+\.cantrel-tmp-[a-z0-9]{8})");
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
            if (std::regex_match(entry.path().filename().string(), pattern)) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // Starts a batch that replaces every output, and sends it `signal` after
    // `delay`. Returns the wait status.
    int ConvertAndSignal(std::chrono::milliseconds delay, int signal) {
        const std::string library = folder_.PathOf("lib");
        const pid_t child = fork();
        if (child == 0) {
            if (freopen("/dev/null", "w", stdout) == nullptr ||
                freopen("/dev/null", "w", stderr) == nullptr) {
                _exit(126);
            }
            execl(kCli.c_str(), kCli.c_str(), "convert", library.c_str(), "--overwrite", "--jobs",
                  "2", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(delay);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    testing::TempFolder folder_;
};

TEST_F(DurabilityTest, AKilledBatchLeavesOldOrNewFilesAndTheNextRunCleansUp) {
    MakeLibrary(600);
    for (int delay : {5, 20, 60, 150}) {
        ConvertAndSignal(std::chrono::milliseconds(delay), SIGKILL);
        std::map<std::string, int> counts = OutputsByContents();
        EXPECT_EQ(counts["old"] + counts["new"], 600) << "after " << delay << " ms";
    }
    // What a killed run leaves while it writes: a temporary nobody holds.
    const std::string stale = folder_.Write("lib/d0/.song0.lrc.cantrel-tmp-k3x9q2ab", "half");
    utimbuf longAgo{1000000000, 1000000000};
    ASSERT_EQ(utime(stale.c_str(), &longAgo), 0);

    testing::ProgramRun run =
        testing::RunProgram(kCli, {"convert", folder_.PathOf("lib"), "--overwrite"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(OutputsByContents(), (std::map<std::string, int>{{"new", 600}}));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});

    // Killed after the output took its name and before its temporary's went:
    // a run that keeps the output removes the temporary all the same.
    folder_.Write("lib/d0/.song0.lrc.cantrel-tmp-m4x8r2cd", kTagged);
    ASSERT_EQ(utime(folder_.PathOf("lib/d0/.song0.lrc.cantrel-tmp-m4x8r2cd").c_str(), &longAgo), 0);
    run = testing::RunProgram(kCli, {"convert", folder_.PathOf("lib")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(OutputsByContents(), (std::map<std::string, int>{{"new", 600}}));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

TEST_F(DurabilityTest, AnInterruptRemovesWhatTheRunWasWriting) {
    MakeLibrary(600);
    for (int signal : {SIGINT, SIGTERM}) {
        const int status = ConvertAndSignal(std::chrono::milliseconds(30), signal);
        // Ended by the signal, as a script expects (unless it finished first).
        if (!WIFEXITED(status)) {
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        std::map<std::string, int> counts = OutputsByContents();
        EXPECT_EQ(counts["old"] + counts["new"], 600);
    }
}

using testing::RunInProcess;

TEST_F(DurabilityTest, AFlushTheDiskRefusesFailsTheRunAndKeepsOldFiles) {
    MakeLibrary(3);
    folder_.Write("new/song.KAS", ReadBytes(folder_.PathOf("lib/d0/song0.KAS")));
    folder_.Write("new/song.txt", ReadBytes(folder_.PathOf("lib/d0/song0.txt")));
    FileSystemCalls failing = RealFileSystemCalls();
    failing.syncfs = FailWithEio;
    failing.fsync = FailWithEio;
    const FileSystemCalls real = ReplaceFileSystemCallsForTesting(failing);

    // New outputs: in place, but the run does not pretend they are safe.
    testing::ProgramRun run = RunInProcess({"convert", folder_.PathOf("new")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "1 song: 1 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 0 write "
              "failed\nWorst matches:\n  100.0% Match  Exact Match! :)  " +
                  folder_.PathOf("new/song.KAS") + "\n");
    const std::string newFolder = "\"" + folder_.PathOf("new") + "\"";
    EXPECT_EQ(run.err, "Error: Cannot flush the files written under " + newFolder +
                           " to the disk: Input/output error. What was written under " + newFolder +
                           " may not be on the disk.\n");

    // Replacing: the new bytes never reached the disk, so the old files stay.
    run = RunInProcess({"convert", folder_.PathOf("lib"), "--overwrite"});
    EXPECT_EQ(run.exitCode, 1);
    std::string worst = "Worst matches:\n";
    std::string failed = "Failed:\n";
    const std::string cannotFlush = "Cannot flush the files written under \"" +
                                    folder_.PathOf("lib/d0") +
                                    "\" to the disk: Input/output error.";
    for (const char* song : {"lib/d0/song0.KAS", "lib/d0/song1.KAS", "lib/d0/song2.KAS"}) {
        worst += "  100.0% Match  Exact Match! :)  " + folder_.PathOf(song) + "\n";
        failed += "  " + folder_.PathOf(song) + ": write failed: " + cannotFlush +
                  " The existing files were kept.\n";
    }
    EXPECT_EQ(run.out,
              "3 songs: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 3 write "
              "failed\n" +
                  worst);
    EXPECT_EQ(run.err, "Error: " + cannotFlush + " What was written under \"" +
                           folder_.PathOf("lib/d0") + "\" may not be on the disk.\n" + failed);
    EXPECT_EQ(OutputsByContents(), (std::map<std::string, int>{{"old", 3}}));

    run = RunInProcess({"lrc", folder_.PathOf("lib/d0/song0.KAS"), "--overwrite"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: Cannot write \"" + folder_.PathOf("lib/d0/song0.lrc") +
                           "\": its bytes could not be flushed to the disk: Input/output error.\n");
    EXPECT_EQ(ReadBytes(folder_.PathOf("lib/d0/song0.lrc")), "old");

    ReplaceFileSystemCallsForTesting(real);
    run = RunInProcess({"convert", folder_.PathOf("lib"), "--overwrite"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(OutputsByContents(), (std::map<std::string, int>{{"new", 3}}));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

// A song whose LRC file would start with an untagged line, replacing an old
// one, when the disk refuses the flush: nothing was written, so the summary
// counts no LRC file of it either.
TEST_F(DurabilityTest, AFailedFlushLeavesNothingCountedAsWritten) {
    folder_.Write("lib/song.KAS", testing::KasBytes({{2, "Bb"}, {3, "Cc"}}));
    folder_.Write("lib/song.txt", "Aa one\r\nBb two\r\nCc three\r\n");
    folder_.Write("lib/song.lrc", "old");
    FileSystemCalls failing = RealFileSystemCalls();
    failing.syncfs = FailWithEio;
    failing.fsync = FailWithEio;
    const FileSystemCalls real = ReplaceFileSystemCallsForTesting(failing);
    testing::ProgramRun run =
        testing::RunInProcess({"convert", folder_.PathOf("lib"), "--overwrite", "--jobs", "1"});
    ReplaceFileSystemCallsForTesting(real);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "1 song: 0 converted, 0 skipped, 0 no lyrics, 0 too short, 0 unreadable, 1 write "
              "failed\nWorst matches:\n  66.7% Match  Poor Match  " +
                  folder_.PathOf("lib/song.KAS") + "\n");
    EXPECT_EQ(ReadBytes(folder_.PathOf("lib/song.lrc")), "old");
}

// A slow rename, as on a network file system: a signal is likely to come
// while a name is claimed.
int SlowRename(const char* from, const char* to) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return ::rename(from, to);
}

// On a file system with neither hard links nor a rename that never
// replaces, new outputs first claim their names with empty files: an
// interrupt removes those claims with the temporaries, so no empty output is
// left for a later `lrc` to refuse as existing.
TEST_F(DurabilityTest, AnInterruptRemovesTheClaimsOfNames) {
    const std::string kas = testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}});
    for (int k = 0; k < 400; ++k) {
        const std::string stem = "lib/song" + std::to_string(k);
        folder_.Write(stem + ".KAS", kas);
        folder_.Write(stem + ".txt", "Aa one\r\nBb two\r\nCc three\r\n");
    }
    for (int signal : {SIGINT, SIGHUP, SIGINT}) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            RemoveTemporariesOnInterrupt();
            FileSystemCalls neither = RealFileSystemCalls();
            neither.unnamedFiles = false;
            neither.linkat = NoHardLinks;
            neither.renameat2 = NoRenameFlags;
            neither.rename = SlowRename;
            ReplaceFileSystemCallsForTesting(neither);
            (void)!::write(ready[1], "r", 1);
            testing::RunInProcess({"convert", folder_.PathOf("lib"), "--jobs", "2"});
            _exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        // Until the batch has put an output in place: on a loaded machine (or
        // under the sanitizers) that takes longer than any fixed wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!AnOutputIsWritten() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "finished first";

        std::map<std::string, int> outputs = OutputsByContents();
        EXPECT_EQ(outputs.size(), outputs.count("new")) << "an empty claim was left";
        EXPECT_GT(outputs["new"], 0);
        EXPECT_LT(outputs["new"], 400);
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        for (const auto& entry : fs::directory_iterator(folder_.Path() / "lib")) {
            if (entry.path().extension() == ".lrc") {
                fs::remove(entry.path());
            }
        }
    }
}

// Where files are flushed one by one (FUSE, network file systems), the
// folders --out-dir makes are flushed too, each with the folder it was made
// in: a file reaches the disk, but not the way to it, otherwise.
std::mutex flushedMutex;
std::vector<std::string> flushed;

int RecordFlush(int fd) {
    char path[4096];
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    if (length > 0) {
        std::lock_guard lock(flushedMutex);  // workers flush at once
        flushed.emplace_back(path, static_cast<std::size_t>(length));
    }
    return ::fsync(fd);
}

int LikeFuse(int fd, struct statfs* info) {
    const int result = ::fstatfs(fd, info);
    info->f_type = 0x65735546;  // FUSE
    return result;
}

TEST_F(DurabilityTest, TheFoldersAnOutputFolderNeedsAreFlushed) {
    folder_.Write("lib/disc0/song.KAS", testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}}));
    folder_.Write("lib/disc0/song.txt", "Aa one\r\nBb two\r\nCc three\r\n");
    folder_.Write("lib/disc1/song.KAS", testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}}));
    folder_.Write("lib/disc1/song.txt", "Aa one\r\nBb two\r\nCc three\r\n");
    FileSystemCalls fuse = RealFileSystemCalls();
    fuse.fsync = RecordFlush;
    fuse.fstatfs = LikeFuse;
    const FileSystemCalls real = ReplaceFileSystemCallsForTesting(fuse);
    flushed.clear();
    testing::ProgramRun run = testing::RunInProcess(
        {"convert", folder_.PathOf("lib"), "--out-dir", folder_.PathOf("out/deep")});
    ReplaceFileSystemCallsForTesting(real);
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const fs::path top = fs::canonical(folder_.Path());
    std::set<std::string> folders;
    int files = 0;  // flushed before they take their names
    for (const std::string& path : flushed) {
        if (fs::is_directory(path)) {
            folders.insert(fs::relative(path, top).string());
        } else {
            ++files;
        }
    }
    EXPECT_EQ(folders,
              (std::set<std::string>{".", "out", "out/deep", "out/deep/disc0", "out/deep/disc1"}));
    EXPECT_EQ(files, 2);
}

}  // namespace
}  // namespace cantrel
