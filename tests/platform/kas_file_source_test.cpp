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
    std::string error;
    auto source = KasFileSource::Open(path, error);
    ASSERT_NE(source, nullptr) << error;
    for (int k = 0; k < 6; ++k) {
        source->Next();
    }
    source->Rewind();
    EXPECT_EQ(SyllablesRead(*source), "a2a3a4a5a6;");
}

TEST(KasFileSourceTest, ExplainsWhyAFileCannotBeRead) {
    testing::TempFolder folder;
    std::string error;
    EXPECT_EQ(KasFileSource::Open("", error), nullptr);
    EXPECT_EQ(error, "No karaoke file is open.");
    EXPECT_EQ(KasFileSource::Open(folder.PathOf("none.KAS"), error), nullptr);
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_EQ(KasFileSource::Open(folder.Path().string(), error), nullptr);
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    // A pipe in the file's place is refused at once rather than waited on.
#ifdef _WIN32
    const std::string pipe = "NUL";  // Windows has no pipes in folders; a device will do
#else
    const std::string pipe = folder.PathOf("pipe.KAS");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
#endif
    EXPECT_EQ(KasFileSource::Open(pipe, error), nullptr);
    EXPECT_NE(error.find("not a normal file"), std::string::npos) << error;
}

}  // namespace
}  // namespace cantrel
