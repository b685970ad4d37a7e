/*
 * Checks how a text is cut into lines under three rules for what ends a line. Fixed tables give
 * the expected lines and offsets, and a random test then walks generated texts and judges each
 * line with a separate statement of the rules, so that the walker is not compared with itself. The
 * walk is driven by asking AtEnd before each Next.
 */
#include "core/line_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace cantrel {
namespace {

using Lines = std::vector<std::u16string>;

Lines WalkAll(std::u16string_view text, LineEnds ends) {
    Lines lines;
    LineWalk walk(text, ends);
    // Asking AtEnd first makes an empty text give no lines at all, rather than one empty line.
    while (!walk.AtEnd()) {
        lines.emplace_back(walk.Next().text);
    }
    return lines;
}

TEST(LineWalkTest, EndsLinesWhereEachRuleSays) {
    struct Case {
        std::u16string text;
        Lines crLf;
        Lines crLfOrCr;
        Lines crLfCrOrLf;
    };
    // The mixed text CR CR LF LF separates the rules best. With CR LF alone, the first CR and the
    // last LF are ordinary text. With CR added, the first CR ends an empty line, the pair ends
    // another and LF remains as text. With all three, the LF ends a third empty line.
    const Case cases[] = {
        {u"a\r\nb", {u"a", u"b"}, {u"a", u"b"}, {u"a", u"b"}},
        // A text that ends with a line end has no empty line after it.
        {u"a\r\n", {u"a"}, {u"a"}, {u"a"}},
        {u"\r\n\r\n", {u"", u""}, {u"", u""}, {u"", u""}},
        {u"a\rb\nc\r\nd", {u"a\rb\nc", u"d"}, {u"a", u"b\nc", u"d"}, {u"a", u"b", u"c", u"d"}},
        {u"a\r", {u"a\r"}, {u"a"}, {u"a"}},
        {u"\r\r\n\n", {u"\r", u"\n"}, {u"", u"", u"\n"}, {u"", u"", u""}},
        {u"a\n\nb", {u"a\n\nb"}, {u"a\n\nb"}, {u"a", u"", u"b"}},
        {u"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::string shown(c.text.begin(), c.text.end());
        EXPECT_EQ(WalkAll(c.text, LineEnds::kCrLf), c.crLf) << shown;
        EXPECT_EQ(WalkAll(c.text, LineEnds::kCrLfOrCr), c.crLfOrCr) << shown;
        EXPECT_EQ(WalkAll(c.text, LineEnds::kCrLfCrOrLf), c.crLfCrOrLf) << shown;
    }
}

TEST(LineWalkTest, SaysWhereEachLineAndItsEndLie) {
    const std::u16string text = u"ab\r\nc\rd";
    LineWalk walk(text, LineEnds::kCrLfOrCr);
    struct Expected {
        std::size_t start, end, next;
        bool hasLineEnd;
    };
    // The end is where a line's text stops and next is where the following line starts, so their
    // difference is the length of the line end: 2 for CR LF, 1 for the lone CR, 0 for the last
    // line.
    const Expected expected[] = {{0, 2, 4, true}, {4, 5, 6, true}, {6, 7, 7, false}};
    std::int64_t number = 0;
    for (const Expected& e : expected) {
        ASSERT_FALSE(walk.AtEnd());
        EXPECT_EQ(walk.Position(), e.start);
        const WalkedLine line = walk.Next();
        EXPECT_EQ(line.number, ++number);
        EXPECT_EQ(line.start, e.start);
        EXPECT_EQ(line.end, e.end);
        EXPECT_EQ(line.next, e.next);
        EXPECT_EQ(line.HasLineEnd(), e.hasLineEnd);
        EXPECT_EQ(line.text, std::u16string_view(text).substr(e.start, e.end - e.start));
    }
    EXPECT_TRUE(walk.AtEnd());
}

// Whether `line` followed by `lineEnd` (and then by `after`) is a whole line
// under the rule: no line end inside it, and a line end the rule allows,
// taken whole.
bool IsWholeLine(std::u16string_view line, std::u16string_view lineEnd, std::u16string_view after,
                 LineEnds ends) {
    const std::u16string both = std::u16string(line) + std::u16string(lineEnd);
    switch (ends) {
        case LineEnds::kCrLf:
            // The search covers the line and its end together, so a pair lying across the join is
            // caught: a line ending in CR with LF as its end would be found one unit before
            // line.size().
            return both.find(u"\r\n") == (lineEnd.empty() ? std::u16string::npos : line.size()) &&
                   (lineEnd.empty() || lineEnd == u"\r\n");
        case LineEnds::kCrLfOrCr:
            // A CR with LF right after it is half of a pair, so it does not count as a whole line
            // end.
            return line.find(u'\r') == std::u16string_view::npos &&
                   (lineEnd.empty() || lineEnd == u"\r\n" ||
                    (lineEnd == u"\r" && !after.starts_with(u'\n')));
        case LineEnds::kCrLfCrOrLf:
            return line.find_first_of(u"\r\n") == std::u16string_view::npos &&
                   (lineEnd.empty() || lineEnd == u"\r\n" || lineEnd == u"\n" ||
                    (lineEnd == u"\r" && !after.starts_with(u'\n')));
    }
    // A rule without a case above ends here and is reported as a failure.
    return false;
}

// Whatever the text, its lines and their ends follow each other with nothing
// left out, each a whole line under its rule.
TEST(LineWalkTest, LinesAndTheirEndsMakeUpTheText) {
    // The fixed seed gives the same texts on each run, so a reported round can be reproduced.
    std::mt19937 random(2024);
    const char16_t units[] = {u'a', u'\r', u'\n', u' '};
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        for (std::size_t k = random() % 40; k > 0; --k) {
            text += units[random() % 4];
        }
        const std::u16string_view view = text;
        for (LineEnds ends : {LineEnds::kCrLf, LineEnds::kCrLfOrCr, LineEnds::kCrLfCrOrLf}) {
            LineWalk walk(text, ends);
            std::size_t expectedStart = 0;
            while (!walk.AtEnd()) {
                const WalkedLine line = walk.Next();
                ASSERT_EQ(line.start, expectedStart);
                ASSERT_TRUE(IsWholeLine(line.text, view.substr(line.end, line.next - line.end),
                                        view.substr(line.next), ends))
                    << "round " << round << " line " << line.number;
                // Only the last line may lack a line end. If text remains after the line, or the
                // line's own text stops short of the whole, there must be one.
                ASSERT_EQ(line.HasLineEnd(), line.next < text.size() || line.end < text.size());
                expectedStart = line.next;
            }
            ASSERT_EQ(expectedStart, text.size());
        }
    }
}

}  // namespace
}  // namespace cantrel
