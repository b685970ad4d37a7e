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
        {u"[99:59.00]end", 5, u"[99:59.99]end"},
        {u"", 3, u""},
    };
    for (const Case& c : cases) {
        std::u16string text = c.before;
        ShiftTags(text, c.seconds);
        EXPECT_EQ(text, c.after) << c.seconds;
    }
}

}  // namespace
}  // namespace cantrel
