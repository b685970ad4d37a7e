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
#ifdef _WIN32
    EXPECT_TRUE(IsExistingFile(folder.Write("odd [name].txt", "x")));  // no "*?" on Windows
#else
    EXPECT_TRUE(IsExistingFile(folder.Write("odd *?[name].txt", "x")));
#endif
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

TEST(ReadExistingFileTest, ReadsOnlyWhatPassesTheExistenceTest) {
    TempFolder folder;
    std::string bytes;
    std::string error;
    EXPECT_EQ(ReadExistingFile(folder.Write("song.txt", "words\r\n"), bytes, error),
              ExistingFileRead::kRead);
    EXPECT_EQ(bytes, "words\r\n");
    folder.Write(".hidden.txt", "x");
    fs::create_directory(folder.Path() / "folder.txt");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(folder.PathOf("pipe.txt").c_str(), 0600), 0);
#endif
    // None of these is a lyrics file; the pipe must not hang the reading.
    for (const char* name :
         {"missing.txt", ".hidden.txt", "folder.txt", "pipe.txt", "song.txt/inside"}) {
        EXPECT_EQ(ReadExistingFile(folder.PathOf(name), bytes, error), ExistingFileRead::kMissing)
            << name;
    }
}

TEST(ReadWholeFileTest, GivesExactSizesWhenAFileIsTooLarge) {
    TempFolder folder;
    std::string bytes;
    std::string error;
    const std::string path = folder.Write("big.lrc", std::string(1025, 'x'));
    EXPECT_FALSE(ReadWholeFile(path, bytes, error, 1024));
    EXPECT_EQ(error, "Cannot read \"" + path +
                         "\": it holds 1025 bytes, more than the 1024 bytes such a file can "
                         "sensibly hold.");
    EXPECT_EQ(DescribeTooLarge(8388609, 8388608),
              "it holds 8388609 bytes, more than the 8388608 bytes (8 MB) such a file can "
              "sensibly hold");
}

}  // namespace
}  // namespace cantrel
