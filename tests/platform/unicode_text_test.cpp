#include "platform/unicode_text.h"

#include <gtest/gtest.h>

#include "support/same_bytes.h"

namespace cantrel {
namespace {

// However long the text, its pieces join up to the whole conversion: a
// character of two UTF-16 units is never cut where one piece ends (each
// half alone would become a replacement character).
TEST(ToUtf8PiecesTest, PiecesJoinUpToTheWholeText) {
    for (std::size_t lead : {0u, 1u, 65535u, 65536u}) {
        std::u16string text(lead, u'a');
        for (int k = 0; k < 70000; ++k) {
            text += u"\U0001F600";
        }
        text += u'\xD800';  // a lone lead unit at the very end
        std::string joined;
        std::size_t pieces = 0;
        ToUtf8Pieces(text, [&](std::string_view piece) {
            joined += piece;
            ++pieces;
        });
        EXPECT_TRUE(testing::SameBytes(joined, ToUtf8(text))) << lead;
        EXPECT_GT(pieces, 2u);
    }
    std::size_t calls = 0;
    ToUtf8Pieces(u"", [&](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace cantrel
