/*
 * Builds a folder path beyond the classic limit and takes the file functions through it: write,
 * replace, existence check, two ways of reading, a write that must keep the old file, and opening
 * a KAS file. The steps on the lyrics share one file, so their order matters: each read expects
 * what the earlier writes left.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/kas_file_source.h"
#include "platform/native_path.h"
#include "platform/prepared_file.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

// Writes a file whole, replacing what is there unless the options say
// otherwise; true once written.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error,
                const WriteOptions& options = {}) {
    const Result<WriteOutcome> written = WriteFileDurably(path, bytes, options);
    error = written.Message();
    return written && written.Value() == WriteOutcome::kWritten;
}

// Paths past the classic limit of 260 characters, with a non-ASCII name
// on the way, are written, read and replaced like any other.
TEST(LongPathTest, FilesBeyondTheClassicLimitAreWrittenReadAndReplaced) {
    testing::TempFolder folder;
    std::string deep = Utf8FromPath(folder.Path());
    for (int k = 0; k < 8; ++k) {
        // Each round adds 43 bytes: a backslash, 40 letters and two for the é. Eight rounds make
        // 344, or 336 UTF-16 units, so the limit is passed however short the temporary folder's
        // own path is.
        deep += "\\" + std::string(40, static_cast<char>('a' + k)) + "\xC3\xA9";
    }
    ASSERT_GT(deep.size(), 300u);
    std::error_code ec;
    std::filesystem::create_directories(L"\\\\?\\" + PathFromUtf8(deep).wstring(), ec);
    ASSERT_FALSE(ec) << ec.message();

    const std::string lyrics = deep + "\\song.lrc";
    std::string error;
    ASSERT_TRUE(WriteWhole(lyrics, "first", error)) << error;
    ASSERT_TRUE(WriteWhole(lyrics, "second", error)) << error;
    EXPECT_TRUE(IsExistingFile(lyrics));
    const Result<std::string> read = ReadWholeFile(lyrics);
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(read.Value(), "second");
    // With kKeep an existing target is a success with the outcome kKept, not an error, and the
    // read below must still find "second".
    const Result<WriteOutcome> kept = WriteFileDurably(lyrics, "third", {ExistingTarget::kKeep});
    ASSERT_TRUE(kept) << kept.Message();
    EXPECT_EQ(kept.Value(), WriteOutcome::kKept);
    std::string bytes;
    const Result<ExistingFileRead> existing = ReadExistingFile(lyrics, bytes);
    ASSERT_TRUE(existing) << existing.Message();
    EXPECT_EQ(existing.Value(), ExistingFileRead::kRead);
    EXPECT_EQ(bytes, "second");

    const std::string kas = deep + "\\song.KAS";
    ASSERT_TRUE(WriteWhole(kas, testing::KasBytes({{0.2, "ab"}, {1.0, "cd"}}), error)) << error;
    auto opened = KasFileSource::Open(kas);
    ASSERT_TRUE(opened) << opened.Message();
    const std::unique_ptr<KasFileSource> source = opened.Take();
    EXPECT_FALSE(source->HoldsNoRecords());
}

}  // namespace
}  // namespace cantrel
