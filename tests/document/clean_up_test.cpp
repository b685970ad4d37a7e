#include "document/clean_up.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cantrel {
namespace {

struct RemoveCase {
    std::u16string before;
    std::u16string after;
};

TEST(RemoveUntaggedLinesTest, RemovesEveryUntaggedLineInOneRun) {
    const RemoveCase cases[] = {
        {u"[00:01.00]a\r\nb\r\n[00:03.00]c\r\n", u"[00:01.00]a\r\n[00:03.00]c\r\n"},
        // Successive untagged lines, blank lines and a first untagged line.
        {u"x\r\ny\r\n[00:01.00]a\r\n\r\nb\r\nc\r\n[00:03.00]c\r\n",
         u"[00:01.00]a\r\n[00:03.00]c\r\n"},
        {u"[00:01.00]a\r\nlast without end", u"[00:01.00]a\r\n"},
        // The scan ends at the last character: a one-character last line stays.
        {u"[00:01.00]a\r\nb", u"[00:01.00]a\r\nb"},
        {u"[ only a bracket\r\n", u"[ only a bracket\r\n"},
        {u"", u""},
        {u"untagged\r\n", u""},
    };
    for (const RemoveCase& c : cases) {
        std::u16string text = c.before;
        RemoveUntaggedLines(text);
        EXPECT_EQ(text, c.after);
    }
}

struct AddCase {
    std::u16string before;
    double x;
    double y;
    std::u16string after;
};

TEST(AddEmptyLinesTest, FillsLongPausesWithAnEmptyTimedLine) {
    const std::u16string example = u"[00:10.00]A\r\n[00:30.00]B\r\n[00:32.00]C\r\n";
    const std::u16string filled =
        u"[00:00.00] \r\n[00:10.00]A\r\n[00:15.00] \r\n[00:30.00]B\r\n[00:32.00]C\r\n";
    const AddCase cases[] = {
        {example, 5, 1, filled},
        {filled, 5, 1, filled},  // a second run inserts nothing
        // A first line earlier than X + Y gets nothing before it.
        {u"[00:05.99]A\r\n", 5, 1, u"[00:05.99]A\r\n"},
        // A gap of exactly X + Y qualifies, even where binary fractions make
        // the subtraction come out a hair short (8.04 - 2.04 < 6).
        {u"[00:02.04]A\r\n[00:08.04]B\r\n", 5, 1, u"[00:02.04]A\r\n[00:07.04] \r\n[00:08.04]B\r\n"},
        {u"[00:00.70]A\r\n[00:01.00]B\r\n", 0.1, 0.2,
         u"[00:00.00] \r\n[00:00.70]A\r\n[00:00.80] \r\n[00:01.00]B\r\n"},
        // X read as 0 from a non-number: the empty line takes the previous time.
        {u"[00:01.00]A\r\n[00:03.00]B\r\n", 0, 1,
         u"[00:00.00] \r\n[00:01.00]A\r\n[00:01.00] \r\n[00:03.00]B\r\n"},
        // Untagged lines neither count nor change the previous time.
        {u"[00:01.00]A\r\nwords\r\n[00:03.00]B\r\n", 5, 1,
         u"[00:01.00]A\r\nwords\r\n[00:03.00]B\r\n"},
        // Clean-up offsets with more decimals carry into the minutes.
        {u"[00:54.00]A\r\n[01:10.00]B\r\n", 5.999, 0,
         u"[00:00.00] \r\n[00:54.00]A\r\n[01:00.00] \r\n[01:10.00]B\r\n"},
        {u"", 5, 1, u""},
    };
    for (const AddCase& c : cases) {
        std::u16string text = c.before;
        AddEmptyLines(text, c.x, c.y);
        EXPECT_EQ(text, c.after) << "X " << c.x << " Y " << c.y;
    }
}

TEST(AddEmptyLinesTest, ExaminesTheLineAfterOneThatGotNoInsertion) {
    // B qualifies but already follows an empty timed line; C right after it
    // must still be examined: its gap to B qualifies too.
    std::u16string text = u"[00:01.00]A\r\n[00:06.00] \r\n[00:20.00]B\r\n[00:40.00]C\r\n";
    AddEmptyLines(text, 5, 1);
    EXPECT_EQ(text, u"[00:01.00]A\r\n[00:06.00] \r\n[00:20.00]B\r\n[00:25.00] \r\n[00:40.00]C\r\n");
}

TEST(AddEmptyLinesTest, SurvivesNumbersNoDialogShouldSend) {
    for (double x : {-5.0, 1e300, HUGE_VAL, -HUGE_VAL}) {
        std::u16string text = u"[00:01.00]A\r\n[00:40.00]B\r\n";
        AddEmptyLines(text, x, 1);
        EXPECT_EQ(text.substr(text.size() - 13), u"[00:40.00]B\r\n");
    }
}

}  // namespace
}  // namespace cantrel
