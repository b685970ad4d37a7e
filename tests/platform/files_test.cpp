#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace cantrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

TEST(ExistenceTest, OnlyAVisibleNormalFileExists) {
    TempFolder folder;
    std::string song = folder.Write("song.txt", "x");
    folder.Write(".hidden.txt", "x");
    fs::create_directory(folder.Path() / "folder.txt");
    EXPECT_TRUE(IsExistingFile(song));
    EXPECT_FALSE(IsExistingFile(folder.PathOf(".hidden.txt")));
    EXPECT_FALSE(IsExistingFile(folder.PathOf("folder.txt")));
    EXPECT_FALSE(IsExistingFile(folder.PathOf("so*.txt")));  // no wildcards
    EXPECT_FALSE(IsExistingFile(folder.PathOf("song.tx?")));
    EXPECT_FALSE(IsExistingFile(folder.PathOf("missing.txt")));
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_TRUE(IsExistingFile(folder.Write("odd *?[name].txt", "x")));
}

TEST(ReadWholeFileTest, ReadsBytesOrSaysWhy) {
    TempFolder folder;
    std::string bytes;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(folder.Write("a.bin", std::string("\0\xFF\r\n", 4)), bytes, error));
    EXPECT_EQ(bytes, std::string("\0\xFF\r\n", 4));
    EXPECT_FALSE(ReadWholeFile(folder.PathOf("missing"), bytes, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile(folder.Path().string(), bytes, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

TEST(ReplaceFileContentsTest, WritesNewAndReplacesOldCompletely) {
    TempFolder folder;
    std::string error;
    std::string target = folder.PathOf("out.lrc");
    ASSERT_TRUE(ReplaceFileContents(target, "a much longer first version", error)) << error;
    ASSERT_TRUE(ReplaceFileContents(target, "short", error)) << error;
    EXPECT_EQ(ReadBytes(target), "short");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(ReplaceFileContentsTest, RefusesAndKeepsTheOldFile) {
    TempFolder folder;
    std::string error;
    std::string readOnly = folder.Write("locked.lrc", "keep me");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(folder.Path() / "dir.lrc");

    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {readOnly, "read-only"},
        {folder.PathOf("dir.lrc"), "is a folder"},
        {folder.PathOf("missing/out.lrc"), "does not exist"},
        {"", "No file name"},
        {"/dev/full", "No space left"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ReplaceFileContents(c.path, "new bytes", error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_EQ(ReadBytes(readOnly), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

TEST(ReplaceFileContentsTest, KeepsASymbolicLinkAndReplacesItsTarget) {
    TempFolder folder;
    std::string error;
    std::string real = folder.Write("real.lrc", "old");
    fs::create_symlink("real.lrc", folder.Path() / "link.lrc");
    ASSERT_TRUE(ReplaceFileContents(folder.PathOf("link.lrc"), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.lrc"));
    EXPECT_EQ(ReadBytes(real), "new");
}

TEST(ReplaceFileContentsTest, KeepsTheOldPermissions) {
    TempFolder folder;
    std::string error;
    std::string target = folder.Write("shared.lrc", "old");
    fs::permissions(target, fs::perms(0640));
    ASSERT_TRUE(ReplaceFileContents(target, "new", error)) << error;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, fs::perms(0640));
}

}  // namespace
}  // namespace cantrel

namespace cantrel {
namespace {

TEST(ReadExistingFileTest, ReadsOnlyWhatPassesTheExistenceTest) {
    TempFolder folder;
    std::string bytes;
    std::string error;
    EXPECT_EQ(ReadExistingFile(folder.Write("song.txt", "words\r\n"), bytes, error),
              ExistingFileRead::kRead);
    EXPECT_EQ(bytes, "words\r\n");
    folder.Write(".hidden.txt", "x");
    fs::create_directory(folder.Path() / "folder.txt");
    ASSERT_EQ(::mkfifo(folder.PathOf("pipe.txt").c_str(), 0600), 0);
    // None of these is a lyrics file; the pipe must not hang the reading.
    for (const char* name :
         {"missing.txt", ".hidden.txt", "folder.txt", "pipe.txt", "song.txt/inside"}) {
        EXPECT_EQ(ReadExistingFile(folder.PathOf(name), bytes, error), ExistingFileRead::kMissing)
            << name;
    }
}

TEST(PreparedFileTest, ANewFileAppearsOnlyWhenCommitted) {
    TempFolder folder;
    std::string error;
    const std::string target = folder.PathOf("new.lrc");
    {
        PreparedFile file;
        ASSERT_TRUE(file.Prepare(target, "complete", false, error)) << error;
        EXPECT_FALSE(fs::exists(target));
        ASSERT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_EQ(ReadBytes(target), "complete");
    {
        // Never committed: nothing is left behind, the old file stays.
        PreparedFile file;
        ASSERT_TRUE(file.Prepare(target, "abandoned", false, error)) << error;
    }
    EXPECT_EQ(ReadBytes(target), "complete");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // Made by someone else between preparing and committing: replaced.
    const std::string raced = folder.PathOf("raced.lrc");
    PreparedFile file;
    ASSERT_TRUE(file.Prepare(raced, "ours", false, error)) << error;
    folder.Write("raced.lrc", "theirs");
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(ReadBytes(raced), "ours");
}

TEST(PreparedFileTest, KeepsAnExistingTargetWhenAskedTo) {
    TempFolder folder;
    std::string error;
    const std::string target = folder.Write("kept.lrc", "by hand");
    fs::create_symlink("nowhere.lrc", folder.Path() / "dangling.lrc");
    for (const std::string& path : {target, folder.PathOf("dangling.lrc")}) {
        PreparedFile file;
        EXPECT_FALSE(file.Begin(path, error, true));
        EXPECT_TRUE(file.KeptExisting()) << path;
    }
    EXPECT_EQ(ReadBytes(target), "by hand");
    EXPECT_FALSE(fs::exists(folder.Path() / "nowhere.lrc"));

    // Made by someone else between beginning and committing: still theirs.
    const std::string raced = folder.PathOf("raced.lrc");
    PreparedFile file;
    ASSERT_TRUE(file.Begin(raced, error, true)) << error;
    ASSERT_TRUE(file.Append("ours", error) && file.Finish(false, error)) << error;
    folder.Write("raced.lrc", "theirs");
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_TRUE(file.KeptExisting());
    EXPECT_EQ(ReadBytes(raced), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
}

TEST(PreparedFileTest, AnEmptyTargetHoldsNothingToKeep) {
    TempFolder folder;
    std::string error;
    const std::string target = folder.Write("empty.lrc", "");
    PreparedFile file;
    ASSERT_TRUE(file.Begin(target, error, true)) << error;
    EXPECT_FALSE(file.KeptExisting());
    ASSERT_TRUE(file.Append("written again", error) && file.Finish(false, error)) << error;
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(ReadBytes(target), "written again");
}

}  // namespace
}  // namespace cantrel
