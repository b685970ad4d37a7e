#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
