#include "core/kas_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace cantrel {
namespace {

using namespace std::string_literals;

TEST(KasRecordTest, TimeBytesCountFifthsOfASecond) {
    struct Case {
        std::uint8_t b0, b1;
        double seconds;
    };
    for (Case c : {Case{0x40, 0x40, 0.0}, Case{0x41, 0x4A, 14.8}, Case{0x7F, 0x7F, 819.0},
                   Case{0x40, 0x41, 0.2}, Case{0x3F, 0x7F, -0.2}, Case{0, 0, -832.0}}) {
        KasRecord record;
        record.b0 = c.b0;
        record.b1 = c.b1;
        EXPECT_DOUBLE_EQ(record.Seconds(), c.seconds);
    }
}

std::string Syllables(KasRecordSource& source) {
    std::string read;
    while (!source.AtEnd()) {
        KasRecord record = source.Next();
        if (record.IsEndMark()) {
            read += ";";
            break;
        }
        read += record.SyllableBytes();
    }
    return read;
}

TEST(KasBytesSourceTest, ReadsWholeRecordsUntilTheEndMark) {
    // A trailing partial record is no record; nothing after ";" is read.
    struct Case {
        std::string bytes;
        std::string syllables;
    };
    const Case cases[] = {
        {"@@Ab@AC", "Ab"}, {"@@Ab@ACd", "AbCd"}, {"@@Ab;\0\0\0@ACd"s, "Ab;"}, {";xyz@@Ab", ";"},
        {"", ""},          {"@@A", ""},
    };
    for (const Case& c : cases) {
        KasBytesSource source(c.bytes);
        EXPECT_EQ(Syllables(source), c.syllables) << c.bytes;
    }
}

TEST(KasBytesSourceTest, RewindGoesBackFiveRecordsButNotBeforeTheStart) {
    KasBytesSource source("@@a1@@a2@@a3@@a4@@a5@@a6@@a7");
    for (int k = 0; k < 6; ++k) {
        source.Next();
    }
    source.Rewind();
    EXPECT_EQ(std::string(source.Next().SyllableBytes()), "a2");
    source.Rewind();  // only two records read since the start
    EXPECT_EQ(std::string(source.Next().SyllableBytes()), "a1");
}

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
    EXPECT_EQ(Syllables(*source), "a2a3a4a5a6;");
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
    ASSERT_EQ(::mkfifo(folder.PathOf("pipe.KAS").c_str(), 0600), 0);
    EXPECT_EQ(KasFileSource::Open(folder.PathOf("pipe.KAS"), error), nullptr);
    EXPECT_NE(error.find("not a normal file"), std::string::npos) << error;
}

}  // namespace
}  // namespace cantrel
