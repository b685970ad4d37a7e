#include "document/tag_offset.h"

#include <gtest/gtest.h>

namespace cantrel {
namespace {

TEST(ShiftTagsTest, MovesEveryWellFormedTag) {
    struct Case {
        std::u16string before;
        double seconds;
        std::u16string after;
    };
    const Case cases[] = {
        {u"[00:12.40]a\r\nb\r\n[01:59.90]c", 0.3, u"[00:12.70]a\r\nb\r\n[02:00.20]c"},
        {u"[00:01.00]a\r\n[00:05.00]b\r\n", -2.5, u"[00:00.00]a\r\n[00:02.50]b\r\n"},
        // Damaged or longer tags, and tags inside a line, stay as they are.
        {u"[ab:cd.ef]a\r\n[100:00.00]b\r\nx [00:01.00]\r\n", 1,
         u"[ab:cd.ef]a\r\n[100:00.00]b\r\nx [00:01.00]\r\n"},
        {u"", 3, u""},
    };
    for (const Case& c : cases) {
        std::u16string text = c.before;
        EXPECT_EQ(ShiftTags(text, c.seconds), std::nullopt);
        EXPECT_EQ(text, c.after) << c.seconds;
    }
}

TEST(ShiftTagsTest, RefusesToMoveATagBeyondWhatATagHolds) {
    // Nothing moves when one line would reach 100 minutes: a clamped tag
    // would put that line at the wrong time.
    std::u16string text = u"[00:01.00]a\r\n[99:54.99]b\r\n[99:55.00]c\r\n";
    const std::u16string before = text;
    EXPECT_EQ(ShiftTags(text, 5.0), std::optional<std::int64_t>(3));
    EXPECT_EQ(text, before);
    EXPECT_EQ(ShiftTags(text, 4.99), std::nullopt);
    EXPECT_EQ(text, u"[00:05.99]a\r\n[99:59.98]b\r\n[99:59.99]c\r\n");
    EXPECT_EQ(TooLateAfterShift(3, 5),
              "Moving the tags by 5 seconds takes line 3 to 100 minutes or more, which a tag "
              "cannot hold. Nothing was written.");
    // The seconds as the user wrote them: the number printed would round.
    EXPECT_EQ(TooLateAfterShift(1, 5999.999, "5999.999"),
              "Moving the tags by 5999.999 seconds takes line 1 to 100 minutes or more, which a "
              "tag cannot hold. Nothing was written.");
}

}  // namespace
}  // namespace cantrel
