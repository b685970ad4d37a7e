/*
 * Real files in a temporary folder show which paths count as an existing file, and what the
 * readers return or say for the others. The existence test comes first because ReadExistingFile is
 * expected to follow the same rule, while ReadWholeFile reports a missing file or a folder as an
 * error.
 */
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
    // The folder is named like a text file, so only its kind can rule it out.
    fs::create_directory(folder.Path() / "folder.txt");
    EXPECT_TRUE(IsExistingFile(song));
    EXPECT_FALSE(IsExistingFile(folder.PathOf(".hidden.txt")));
    EXPECT_FALSE(IsExistingFile(folder.PathOf("folder.txt")));
    // As a pattern this would match song.txt, so a false answer shows the name is taken literally.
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
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // end at once.
    const Result<std::string> read =
        ReadWholeFile(folder.Write("a.bin", std::string("\0\xFF\r\n", 4)));
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read.Value(), std::string("\0\xFF\r\n", 4));
    const std::string missing = folder.PathOf("missing");
    EXPECT_EQ(ReadWholeFile(missing).Message(),
              "Cannot read \"" + missing + "\": No such file or directory.");
    const std::string self = folder.Path().string();
    EXPECT_EQ(ReadWholeFile(self).Message(), "Cannot read \"" + self + "\": it is a folder.");
}

TEST(ReadExistingFileTest, ReadsOnlyWhatPassesTheExistenceTest) {
    TempFolder folder;
    std::string bytes;
    const Result<ExistingFileRead> read =
        ReadExistingFile(folder.Write("song.txt", "words\r\n"), bytes);
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read.Value(), ExistingFileRead::kRead);
    EXPECT_EQ(bytes, "words\r\n");
    folder.Write(".hidden.txt", "x");
    fs::create_directory(folder.Path() / "folder.txt");
#ifndef _WIN32
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. On Windows
    // no pipe is made, and the name passes through the loop below as a missing file.
    ASSERT_EQ(::mkfifo(folder.PathOf("pipe.txt").c_str(), 0600), 0);
#endif
    // None of these is a lyrics file; the pipe must not hang the reading.
    for (const char* name :
         {"missing.txt", ".hidden.txt", "folder.txt", "pipe.txt", "song.txt/inside"}) {
        const Result<ExistingFileRead> none = ReadExistingFile(folder.PathOf(name), bytes);
        // A missing file is a successful result holding kMissing, not an error. That includes
        // "song.txt/inside", which treats a normal file as a folder.
        ASSERT_TRUE(none) << name << ": " << none.Message();
        EXPECT_EQ(none.Value(), ExistingFileRead::kMissing) << name;
    }
}

TEST(ReadWholeFileTest, GivesExactSizesWhenAFileIsTooLarge) {
    TempFolder folder;
    // One byte over the limit of 1024 passed below, the smallest size that must be refused.
    const std::string path = folder.Write("big.lrc", std::string(1025, 'x'));
    std::string bytes;
    const std::string expected = "Cannot read \"" + path +
                                 "\": it holds 1025 bytes, more than the 1024 bytes such a file "
                                 "can sensibly hold.";
    EXPECT_EQ(ReadWholeFile(path, 1024).Message(), expected);
    EXPECT_EQ(ReadExistingFile(path, bytes, 1024).Message(), expected);
    // The limit is 8 * 1024 * 1024 bytes, so the message adds "(8 MB)"; the limit of 1024 above is
    // given in bytes alone.
    EXPECT_EQ(DescribeTooLarge(8388609, 8388608),
              "it holds 8388609 bytes, more than the 8388608 bytes (8 MB) such a file can "
              "sensibly hold");
}

}  // namespace
}  // namespace cantrel
