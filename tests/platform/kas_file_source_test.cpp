/*
 * Checks that a karaoke file on disk is handed out syllable by syllable and that a path which
 * cannot be read is refused with a full sentence. Opening gives either a source to take or that
 * sentence, so the first test stops if there is no source.
 */
#include "platform/kas_file_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/kas_bytes.h"
#include "support/temp_folder.h"

namespace cantrel {
namespace {

using testing::SyllablesRead;
using namespace std::string_literals;

TEST(KasFileSourceTest, ReadsFromDiskLikeFromMemory) {
    testing::TempFolder folder;
    std::string path = folder.Write("song.KAS", "@@a1@@a2@@a3@@a4@@a5@@a6;\0\0\0tail"s);
    auto opened = KasFileSource::Open(path);
    ASSERT_TRUE(opened) << opened.Message();
    const std::unique_ptr<KasFileSource> source = opened.Take();
    // Six steps move the source off its start so that the rewind has something to undo. Reading
    // then begins at a2, not a1, and ends at the semicolon, before the NULs and the tail.
    for (int k = 0; k < 6; ++k) {
        source->Next();
    }
    source->Rewind();
    EXPECT_EQ(SyllablesRead(*source), "a2a3a4a5a6;");
}

TEST(KasFileSourceTest, ExplainsWhyAFileCannotBeRead) {
    testing::TempFolder folder;
    auto refusal = [](const std::string& path) { return KasFileSource::Open(path).Message(); };
    EXPECT_EQ(refusal(""), "No karaoke file is open.");
    const std::string none = folder.PathOf("none.KAS");
    EXPECT_EQ(refusal(none), "Cannot read the karaoke file \"" + none + "\": it does not exist.");
    const std::string self = folder.Path().string();
    EXPECT_EQ(refusal(self), "Cannot read the karaoke file \"" + self + "\": it is a folder.");
    // A pipe in the file's place is refused at once rather than waited on.
#ifdef _WIN32
    const std::string pipe = "NUL";  // Windows has no pipes in folders; a device will do
#else
    const std::string pipe = folder.PathOf("pipe.KAS");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
#endif
    EXPECT_EQ(refusal(pipe),
              "Cannot read the karaoke file \"" + pipe + "\": it is not a normal file.");
}

}  // namespace
}  // namespace cantrel
