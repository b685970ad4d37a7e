/*
 * Checks how a record's two time bytes become seconds, and how a byte source hands out records one
 * after another until the end mark and steps back over those already read.
 */
#include "core/kas_records.h"

#include <gtest/gtest.h>

#include "support/kas_bytes.h"

namespace cantrel {
namespace {

using testing::SyllablesRead;
using namespace std::string_literals;

TEST(KasRecordTest, TimeBytesCountFifthsOfASecond) {
    struct Case {
        std::uint8_t b0, b1;
        double seconds;
    };
    // Both bytes count from 0x40 and the first weighs 64: {0x41, 0x4A} is 1 * 64 + 10 = 74 fifths,
    // or 14.8 s. Bytes below 0x40 give negative times.
    for (Case c : {Case{0x40, 0x40, 0.0}, Case{0x41, 0x4A, 14.8}, Case{0x7F, 0x7F, 819.0},
                   Case{0x40, 0x41, 0.2}, Case{0x3F, 0x7F, -0.2}, Case{0, 0, -832.0}}) {
        KasRecord record;
        record.b0 = c.b0;
        record.b1 = c.b1;
        EXPECT_DOUBLE_EQ(record.Seconds(), c.seconds);
    }
}

TEST(KasBytesSourceTest, ReadsWholeRecordsUntilTheEndMark) {
    // A trailing partial record is no record; nothing after ";" is read.
    struct Case {
        std::string bytes;
        std::string syllables;
    };
    // The s suffix keeps the zero bytes in the string; without it the text would stop at the first
    // one.
    const Case cases[] = {
        {"@@Ab@AC", "Ab"}, {"@@Ab@ACd", "AbCd"}, {"@@Ab;\0\0\0@ACd"s, "Ab;"}, {";xyz@@Ab", ";"},
        {"", ""},          {"@@A", ""},
    };
    for (const Case& c : cases) {
        KasBytesSource source(c.bytes);
        EXPECT_EQ(SyllablesRead(source), c.syllables) << c.bytes;
    }
}

TEST(KasBytesSourceTest, RewindGoesBackFiveRecordsButNotBeforeTheStart) {
    KasBytesSource source("@@a1@@a2@@a3@@a4@@a5@@a6@@a7");
    for (int k = 0; k < 6; ++k) {
        source.Next();
    }
    // Six records are read by now, so going back five lands on the second.
    source.Rewind();
    EXPECT_EQ(std::string(source.Next().SyllableBytes()), "a2");
    source.Rewind();  // only two records read since the start
    EXPECT_EQ(std::string(source.Next().SyllableBytes()), "a1");
}

}  // namespace
}  // namespace cantrel
