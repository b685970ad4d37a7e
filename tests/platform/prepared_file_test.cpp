#include "platform/prepared_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/disk_flush.h"
#include "platform/file_system_calls.h"
#include "platform/temporary_files.h"
#include "support/file_system_fakes.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

// Writes a file whole, replacing what is there unless the options say
// otherwise; true once written.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error,
                const WriteOptions& options = {}) {
    // A target that is kept gives false as well, although nothing failed; a caller that must tell
    // the two apart needs the outcome itself.
    const Result<WriteOutcome> written = WriteFileDurably(path, bytes, options);
    error = written.Message();
    return written && written.Value() == WriteOutcome::kWritten;
}

// Each step as a test reads it best: true, or false with the sentence.
bool Said(const Status& status, std::string& error) {
    // The sentence is copied on success too, so one from an earlier step does not linger in error.
    error = status.Message();
    return status.Ok();
}

// Opens a file to write; false also when the target is kept.
bool Begin(PreparedFile& file, const std::string& path, const WriteOptions& options,
           std::string& error) {
    // KeptExisting is asked only once Begin has succeeded. After a false, it is what tells a kept
    // target from a refused one.
    return Said(file.Begin(path, options), error) && !file.KeptExisting();
}

// True does not mean that our bytes were put in place: a commit that finds a file it must keep
// succeeds too, and KeptExisting then says so.
bool Commit(PreparedFile& file, std::string& error) {
    return Said(file.Commit(), error);
}

// Writes a file up to the moment it takes its name.
bool Prepare(PreparedFile& file, const std::string& path, std::string_view bytes,
             const WriteOptions& options, std::string& error) {
    // The chain stops at the first step that fails, so error holds that step's sentence. The
    // commit is left to the caller, who can change the folder in between.
    return Begin(file, path, options, error) && Said(file.Append(bytes), error) &&
           Said(file.Finish(), error);
}

namespace fs = std::filesystem;
using testing::FailWithEio;
using testing::NamesIn;
using testing::NoHardLinks;
using testing::NoRenameFlags;
using testing::ReadBytes;
using testing::TempFolder;

// Puts a table of file-system calls in place for one test.
class CallsInPlace {
  public:
    // The table that was in place is held until destruction, so nested swaps unwind in reverse
    // order. Objects declared after this one are destroyed first, while the swapped calls still
    // apply.
    explicit CallsInPlace(const FileSystemCalls& calls)
        : previous_(ReplaceFileSystemCallsForTesting(calls)) {}
    // Runs also when an ASSERT leaves the test early, so a failing test does not pass its swapped
    // calls on to the next.
    ~CallsInPlace() { ReplaceFileSystemCallsForTesting(previous_); }

  private:
    FileSystemCalls previous_;
};

TEST(ReplaceFileContentsTest, WritesNewAndReplacesOldCompletely) {
    TempFolder folder;
    std::string error;
    std::string target = folder.PathOf("out.lrc");
    ASSERT_TRUE(WriteWhole(target, "a much longer first version", error)) << error;
    // Shorter than the first text on purpose: writing over the old bytes in place without cutting
    // the file would leave a tail of them.
    ASSERT_TRUE(WriteWhole(target, "short", error)) << error;
    EXPECT_EQ(ReadBytes(target), "short");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"out.lrc"});  // nothing beside it
}

TEST(ReplaceFileContentsTest, RefusesAndKeepsTheOldFile) {
    TempFolder folder;
    std::string error;
    std::string readOnly = folder.Write("locked.lrc", "keep me");
    // Renaming over a file needs write permission on the folder, not on the file, so the read-only
    // mode protects it only if the writer looks at the mode itself.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(folder.Path() / "dir.lrc");
    ASSERT_EQ(::mkfifo(folder.PathOf("pipe.lrc").c_str(), 0600), 0);
    folder.Write("file", "x");

    struct Case {
        std::string path;
        bool deviceAllowed;
        std::string reason;
    };
    // The device /dev/full can be opened, but writing to it fails for want of space. With devices
    // allowed the refusal therefore comes from the write, without that from the kind of file. The
    // pipe is refused even with devices allowed.
    const Case cases[] = {
        {readOnly, false, "read-only"},
        {folder.PathOf("dir.lrc"), false, "is a folder"},
        {folder.PathOf("missing/out.lrc"), false,
         "the folder \"" + folder.PathOf("missing") + "\" does not exist"},
        {folder.PathOf("file/out.lrc"), false, "\"" + folder.PathOf("file") + "\" is not a folder"},
        {"", false, "No file name"},
        // A pipe with no reader would block an open for ever: never opened.
        {folder.PathOf("pipe.lrc"), true, "it is a named pipe, not a regular file"},
        {"/dev/full", false, "it is a device, not a regular file"},
        {"/dev/full", true, "No space left"},
        {"/proc/report.json", false, "the folder \"/proc\" does not take new files"},
    };
    for (const Case& c : cases) {
        error.clear();
        WriteOptions options;
        options.deviceAllowed = c.deviceAllowed;
        EXPECT_FALSE(WriteWhole(c.path, "new bytes", error, options)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_EQ(ReadBytes(readOnly), "keep me");
    // The four entries made above and no others: a refused write leaves no temporary file behind.
    EXPECT_EQ(NamesIn(folder),
              (std::vector<std::string>{"dir.lrc", "file", "locked.lrc", "pipe.lrc"}));
}

TEST(ReplaceFileContentsTest, KeepsASymbolicLinkAndReplacesItsTarget) {
    TempFolder folder;
    std::string error;
    std::string real = folder.Write("real.lrc", "old");
    // The link is relative, so it has to be resolved from the folder it stands in, not from the
    // working directory.
    fs::create_symlink("real.lrc", folder.Path() / "link.lrc");
    ASSERT_TRUE(WriteWhole(folder.PathOf("link.lrc"), "new", error)) << error;
    // Renaming the new file over the link's own name would turn the link into a plain file and
    // leave real.lrc with its old bytes.
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.lrc"));
    EXPECT_EQ(ReadBytes(real), "new");
}

TEST(ReplaceFileContentsTest, KeepsTheOwnerGroupAndModeOfTheReplacedFile) {
    TempFolder folder;
    std::string error;
    const std::string target = folder.Write("shared.lrc", "old");
    ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
    // Only root can give a file to another owner, so an ordinary run checks the mode alone.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Someone else's file, replaced by root: still theirs afterwards.
        ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
        // Changing the owner may clear the set-ID bits, so the mode is set once more after it.
        ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
    }
    ASSERT_TRUE(WriteWhole(target, "new", error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask 07777 takes in the set-ID and sticky bits; with 0777 a lost set-group-ID bit, the
    // leading 2 of 02640, would go unnoticed.
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 5678u);
    }
    EXPECT_EQ(ReadBytes(target), "new");
}

TEST(ReplaceFileContentsTest, ReplacesAFileWhoseNameTakesTheWholeLimit) {
    TempFolder folder;
    std::string error;
    // A name of 255 bytes is the longest that common file systems take, so a temporary name made
    // by adding to this one would be refused.
    const std::string name = std::string(251, 'n') + ".lrc";  // 255 bytes
    const std::string target = folder.Write(name, "old");
    ASSERT_TRUE(WriteWhole(target, "new", error)) << error;
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{name});
}

TEST(ReplaceFileContentsTest, AFailedFlushKeepsTheOldFileAndSaysSo) {
    TempFolder folder;
    const std::string target = folder.Write("song.lrc", "old");
    FileSystemCalls calls = RealFileSystemCalls();
    // The other calls stay real, so the new bytes do get written and the failure comes at the
    // flush.
    calls.fsync = FailWithEio;
    CallsInPlace failing(calls);
    std::string error;
    EXPECT_FALSE(WriteWhole(target, "new", error));
    EXPECT_NE(error.find("could not be flushed to the disk: Input/output error"), std::string::npos)
        << error;
    // The new file is flushed before it takes the name, which is why a failure there still finds
    // the old bytes in place.
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"song.lrc"});
}

// What each option does with what may stand where the file goes.
TEST(PreparedFileTest, ExistingTargetsAreKeptReplacedOrRefused) {
    enum Expected { kWritten, kKept, kRefused };
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> setUp;
        Expected replace;
        Expected keep;
        Expected keepUnlessEmpty;
    };
    const Case cases[] = {
        {"nothing", [](const TempFolder&) {}, kWritten, kWritten, kWritten},
        {"an empty file", [](const TempFolder& f) { f.Write("out.lrc", ""); }, kWritten, kKept,
         kWritten},
        {"a corrected file", [](const TempFolder& f) { f.Write("out.lrc", "mine"); }, kWritten,
         kKept, kKept},
        // What a power cut leaves of a new output whose name reached the disk
        // before its bytes did.
        {"zero bytes only",
         [](const TempFolder& f) { f.Write("out.lrc", std::string(3000, '\0')); }, kWritten, kKept,
         kWritten},
        {"zero bytes and a letter",
         [](const TempFolder& f) { f.Write("out.lrc", std::string(3000, '\0') + "x"); }, kWritten,
         kKept, kKept},
        {"a link to a corrected file",
         [](const TempFolder& f) {
             f.Write("real.lrc", "mine");
             fs::create_symlink("real.lrc", f.Path() / "out.lrc");
         },
         kWritten, kKept, kKept},
        {"a link that leads nowhere",
         [](const TempFolder& f) { fs::create_symlink("gone.lrc", f.Path() / "out.lrc"); },
         kRefused, kRefused, kRefused},
        {"a folder", [](const TempFolder& f) { fs::create_directory(f.Path() / "out.lrc"); },
         kRefused, kRefused, kRefused},
        {"a named pipe", [](const TempFolder& f) { ::mkfifo(f.PathOf("out.lrc").c_str(), 0600); },
         kRefused, kRefused, kRefused},
    };
    for (const Case& c : cases) {
        for (ExistingTarget existing :
             {ExistingTarget::kReplace, ExistingTarget::kKeep, ExistingTarget::kKeepUnlessEmpty}) {
            TempFolder folder;
            c.setUp(folder);
            const std::vector<std::string> before = NamesIn(folder);
            WriteOptions options;
            options.existing = existing;
            const Result<WriteOutcome> written =
                WriteFileDurably(folder.PathOf("out.lrc"), "new", options);
            const std::string& error = written.Message();
            const std::optional<WriteOutcome> outcome =
                written ? std::optional(written.Value()) : std::nullopt;
            const Expected expected = existing == ExistingTarget::kReplace ? c.replace
                                      : existing == ExistingTarget::kKeep  ? c.keep
                                                                           : c.keepUnlessEmpty;
            const std::string context =
                std::string(c.what) + ", option " + std::to_string(static_cast<int>(existing));
            switch (expected) {
                case kWritten:
                    EXPECT_EQ(outcome, WriteOutcome::kWritten) << context << ": " << error;
                    EXPECT_EQ(ReadBytes(folder.PathOf("out.lrc")), "new") << context;
                    break;
                case kKept:
                    EXPECT_EQ(outcome, WriteOutcome::kKept) << context << ": " << error;
                    EXPECT_EQ(NamesIn(folder), before) << context;
                    break;
                case kRefused:
                    EXPECT_EQ(outcome, std::nullopt) << context;
                    EXPECT_FALSE(error.empty()) << context;
                    EXPECT_EQ(NamesIn(folder), before) << context;
                    break;
            }
        }
    }
}

TEST(PreparedFileTest, ANewFileAppearsOnlyWhenCommitted) {
    TempFolder folder;
    std::string error;
    const std::string target = folder.PathOf("new.lrc");
    {
        // The inner block destroys the file object before the checks that follow, so they also see
        // what its destructor leaves or removes.
        PreparedFile file;
        ASSERT_TRUE(Prepare(file, target, "complete", {}, error)) << error;
        EXPECT_FALSE(fs::exists(target));
        ASSERT_TRUE(Commit(file, error)) << error;
    }
    EXPECT_EQ(ReadBytes(target), "complete");
    {
        // Never committed: nothing is left behind, the old file stays.
        PreparedFile file;
        ASSERT_TRUE(Prepare(file, target, "abandoned", {}, error)) << error;
    }
    EXPECT_EQ(ReadBytes(target), "complete");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"new.lrc"});

    // Made by someone else between preparing and committing: replaced.
    const std::string raced = folder.PathOf("raced.lrc");
    PreparedFile file;
    // The default options replace, so what turns up at the name meanwhile is overwritten. Under
    // kKeepUnlessEmpty it would be kept, as the next test shows.
    ASSERT_TRUE(Prepare(file, raced, "ours", {}, error)) << error;
    folder.Write("raced.lrc", "theirs");
    ASSERT_TRUE(Commit(file, error)) << error;
    EXPECT_EQ(ReadBytes(raced), "ours");
}

// A file made by someone else while ours was written stays theirs, whether
// the file system links files, only renames without replacing, or neither.
TEST(PreparedFileTest, AFileMadeMeanwhileIsKeptOnEveryKindOfFileSystem) {
    struct Kind {
        const char* what;
        FileSystemCalls calls;
        bool notesUnsafeNaming;
    };
    FileSystemCalls noLinks = RealFileSystemCalls();
    // Unnamed files go together with links, because an unnamed file can get its name only by being
    // linked. The tables build on one another: the second loses links, the third also loses the
    // rename flags, so each fallback is forced in turn.
    noLinks.unnamedFiles = false;
    noLinks.linkat = NoHardLinks;
    FileSystemCalls neither = noLinks;
    neither.renameat2 = NoRenameFlags;
    const Kind kinds[] = {
        {"links", RealFileSystemCalls(), false},
        {"no hard links", noLinks, false},
        {"no links and no rename flags", neither, true},
    };
    for (const Kind& kind : kinds) {
        // In place before anything is prepared, so Begin already meets the limits of this kind of
        // file system and not just Commit.
        CallsInPlace calls(kind.calls);
        TempFolder folder;
        std::string error;
        WriteOptions keep;
        keep.existing = ExistingTarget::kKeepUnlessEmpty;

        PreparedFile raced;
        ASSERT_TRUE(Prepare(raced, folder.PathOf("raced.lrc"), "ours", keep, error)) << error;
        // One file meets a rival at its name and the other does not, so a commit that kept
        // everything, or replaced everything, would fail for one of the two.
        PreparedFile alone;
        ASSERT_TRUE(Prepare(alone, folder.PathOf("alone.lrc"), "ours", keep, error)) << error;
        folder.Write("raced.lrc", "theirs");
        ASSERT_TRUE(Commit(raced, error)) << kind.what << ": " << error;
        ASSERT_TRUE(Commit(alone, error)) << kind.what << ": " << error;
        EXPECT_TRUE(raced.KeptExisting()) << kind.what;
        EXPECT_FALSE(alone.KeptExisting()) << kind.what;
        EXPECT_EQ(ReadBytes(folder.PathOf("raced.lrc")), "theirs") << kind.what;
        EXPECT_EQ(ReadBytes(folder.PathOf("alone.lrc")), "ours") << kind.what;
        EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"alone.lrc", "raced.lrc"}))
            << kind.what;
        // The question is put to the program as a whole, not to either file. The rows that expect
        // an empty answer stand before the one that expects a folder.
        EXPECT_EQ(!FolderWithoutSafeNaming().empty(), kind.notesUnsafeNaming) << kind.what;
    }
}

TEST(PreparedFileTest, AnEmptyOutputFilledInMeanwhileIsKept) {
    TempFolder folder;
    std::string error;
    const std::string target = folder.Write("empty.lrc", "");
    WriteOptions keep;
    keep.existing = ExistingTarget::kKeepUnlessEmpty;

    PreparedFile file;
    ASSERT_TRUE(Prepare(file, target, "written again", keep, error)) << error;
    EXPECT_FALSE(file.ReplacesContents());  // nothing old to wait for
    {
        // Filled in by hand, in place, while the batch ran.
        std::ofstream(target, std::ios::app) << "by hand";
    }
    ASSERT_TRUE(Commit(file, error)) << error;
    EXPECT_TRUE(file.KeptExisting());
    EXPECT_EQ(ReadBytes(target), "by hand");

    // Left by a power cut in zero bytes, then typed over in place at the same
    // length while the batch ran: the same file of the same size, and kept.
    const std::string zeros = folder.Write("zeros.lrc", std::string(7, '\0'));
    PreparedFile over;
    ASSERT_TRUE(Prepare(over, zeros, "written again", keep, error)) << error;
    { std::fstream(zeros, std::ios::in | std::ios::out | std::ios::binary) << "by hand"; }
    ASSERT_TRUE(Commit(over, error)) << error;
    EXPECT_TRUE(over.KeptExisting());
    EXPECT_EQ(ReadBytes(zeros), "by hand");

    // Still empty at the commit: written.
    const std::string other = folder.Write("other.lrc", "");
    PreparedFile again;
    ASSERT_TRUE(Prepare(again, other, "written again", keep, error)) << error;
    ASSERT_TRUE(Commit(again, error)) << error;
    EXPECT_FALSE(again.KeptExisting());
    EXPECT_EQ(ReadBytes(other), "written again");
}

// What the next rename does first: another run looking at the name while
// this one puts its file in place.
std::function<void()> beforeNextRename;

int RenameAfterAnotherRun(const char* from, const char* to) {
    // The hook is emptied before it runs, so a rename that the hook itself leads to goes straight
    // through instead of starting it again.
    if (std::function<void()> run = std::exchange(beforeNextRename, nullptr)) {
        run();
    }
    // The real rename comes last, so the hook sees the name as it stands just before the file
    // lands on it.
    return ::rename(from, to);
}

// Two runs at once on a file system that can neither link nor rename without
// replacing: one run's empty claim on a name, or the empty output it is
// replacing, is never taken by the other for an empty output it may fill, so
// the file holds one run's bytes and only that run counts it written.
TEST(PreparedFileTest, AnotherRunsClaimOrEmptyOutputIsLeftToIt) {
    FileSystemCalls neither = RealFileSystemCalls();
    neither.unnamedFiles = false;
    neither.linkat = NoHardLinks;
    neither.renameat2 = NoRenameFlags;
    // With links and rename flags gone, the first run's commit has to go through the plain rename,
    // and that is where the other runs are let in.
    neither.rename = RenameAfterAnotherRun;
    CallsInPlace calls(neither);

    // Without an earlier file the name is held by an empty claim, with one by the empty output. To
    // another run both look alike: a file of no bytes.
    for (const bool emptyBefore : {false, true}) {
        TempFolder folder;
        const std::string target = folder.PathOf("song.lrc");
        if (emptyBefore) {
            folder.Write("song.lrc", "");  // what a power cut left
        }
        std::string error;
        WriteOptions keepUnlessEmpty;
        keepUnlessEmpty.existing = ExistingTarget::kKeepUnlessEmpty;
        PreparedFile first;
        ASSERT_TRUE(Prepare(first, target, "first run", keepUnlessEmpty, error)) << error;
        PreparedFile late;  // began before the first run's commit, commits during it
        // Preparing does not claim the name, so both runs get this far side by side; the contest
        // is settled in the commits.
        ASSERT_TRUE(Prepare(late, target, "second run", keepUnlessEmpty, error)) << error;

        std::vector<std::string> seen;
        // Called from inside the first run's commit below. It captures by reference, so it has to
        // be used up before this pass of the loop ends, and that commit does so.
        beforeNextRename = [&] {
            EXPECT_EQ(ReadBytes(target), "");  // the claim, or the empty output
            for (ExistingTarget existing : {ExistingTarget::kKeepUnlessEmpty, ExistingTarget::kKeep,
                                            ExistingTarget::kReplace}) {
                PreparedFile second;
                WriteOptions options;
                options.existing = existing;
                std::string secondError;
                EXPECT_FALSE(Begin(second, target, options, secondError));
                // Begin gives false for a kept target and for a refused one alike, so the entry
                // records which it was.
                seen.push_back(second.KeptExisting() ? "kept" : secondError);
            }
            std::string lateError;
            EXPECT_TRUE(Commit(late, lateError)) << lateError;
            seen.push_back(late.KeptExisting() ? "kept" : "written");
        };
        ASSERT_TRUE(Commit(first, error)) << error;
        EXPECT_FALSE(first.KeptExisting());
        // In order: kKeepUnlessEmpty, kKeep, kReplace, then the late commit. The list also proves
        // that the hook ran, since seen would be empty otherwise.
        EXPECT_EQ(seen, (std::vector<std::string>{
                            "kept", "kept",
                            "Cannot write \"" + target + "\": another run is writing it right now.",
                            "kept"}))
            << (emptyBefore ? "an empty output" : "a claim");
        EXPECT_EQ(ReadBytes(target), "first run");
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"song.lrc"});
    }
}

TEST(DiskFlusherTest, AFailedFlushNamesWhatMayNotBeOnTheDisk) {
    TempFolder folder;
    const std::string path = folder.Path().string();
    DiskFlusher flusher;
    const Result<DiskFlusher::Place> place = flusher.Watch(path);
    ASSERT_TRUE(place) << place.Message();
    flusher.NamedIn(path);
    // Passing once with the real calls shows that the failure below comes from the swapped ones.
    // The flusher still has the folder to flush the second time.
    const Status flushed = flusher.FlushAll();
    ASSERT_TRUE(flushed) << flushed.Message();

    FileSystemCalls calls = RealFileSystemCalls();
    calls.syncfs = FailWithEio;
    calls.fsync = FailWithEio;
    CallsInPlace failing(calls);
    // Whether its file system is flushed whole or not, the folder's own
    // flush fails last, and it is the one place at stake.
    EXPECT_EQ(flusher.FlushAll().Message(),
              "Cannot flush the folder \"" + path +
                  "\" to the disk: Input/output error. What was written under \"" + path +
                  "\" may not be on the disk.");
}

// Every folder written on a file system whose flush failed is at stake, not
// only the first one the flusher met there.
int LikeExt4(int fd, struct statfs* info) {
    const int result = ::fstatfs(fd, info);
    // Just the type is changed; the remaining fields and the result are those of the real call.
    info->f_type = 0xEF53;
    return result;
}

TEST(DiskFlusherTest, AFailedFlushOfAFileSystemNamesEachFolderWrittenOnIt) {
    FileSystemCalls calls = RealFileSystemCalls();
    calls.fstatfs = LikeExt4;  // flushed whole, wherever the test runs
    calls.syncfs = FailWithEio;
    CallsInPlace failing(calls);
    TempFolder folder;
    DiskFlusher flusher;
    std::vector<std::string> discs;
    // Five folders, because the sentence names three and counts the rest: 5 - 3 gives the "2 more
    // folders" expected below.
    for (int k = 0; k < 5; ++k) {
        discs.push_back(folder.PathOf("disc" + std::to_string(k)));
        fs::create_directory(discs.back());
        const Result<DiskFlusher::Place> place = flusher.Watch(discs.back());
        ASSERT_TRUE(place) << place.Message();
        // False confirms that the faked type took effect and the folder is flushed with its whole
        // file system. Otherwise the failing syncfs might not be reached.
        ASSERT_FALSE(place.Value().eachFile);
    }
    // The five folders share one file system, so a single failed flush puts them all at stake. The
    // sentence opens with the folder watched first.
    EXPECT_EQ(flusher.FlushAll().Message(),
              "Cannot flush the files written under \"" + discs[0] +
                  "\" to the disk: Input/output error. What was written under \"" + discs[0] +
                  "\", \"" + discs[1] + "\", \"" + discs[2] +
                  "\" and 2 more folders may not be on the disk.");
}

}  // namespace
}  // namespace cantrel
