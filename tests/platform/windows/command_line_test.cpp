#include <gtest/gtest.h>

#include "platform/windows/command_line.h"

namespace cantrel {
namespace {

// The window takes everything after its own name as the song's path, so
// the split must leave that text exactly as Explorer or a shell wrote it.
TEST(CommandLineTest, ArgumentsFollowTheProgramsName) {
    struct Case {
        const wchar_t* line;
        const char* arguments;
    };
    const Case cases[] = {
        // Explorer quotes both the program and the file.
        {L"\"C:\\Program Files\\Cantrel\\cantrel.exe\" \"C:\\Songs\\My  Song.KAS\"",
         "\"C:\\Songs\\My  Song.KAS\""},
        // Unquoted, inner runs of blanks are the path's own.
        {L"cantrel.exe C:\\a  b.KAS", "C:\\a  b.KAS"},
        {L"cantrel.exe \t  C:\\a.KAS  ", "C:\\a.KAS  "},
        // Nothing after the name, with and without quotes.
        {L"cantrel.exe", ""},
        {L"\"C:\\x y\\cantrel.exe\"", ""},
        {L"\"C:\\x y\\cantrel.exe\"   ", ""},
        // A quoted name may run straight into the argument.
        {L"\"cantrel.exe\"C:\\a.KAS", "C:\\a.KAS"},
        // An unclosed quote takes the whole line as the name.
        {L"\"cantrel.exe C:\\a.KAS", ""},
        // Non-ASCII names arrive as UTF-8.
        {L"cantrel.exe C:\\Biblioth\u00E8que\\\u65E5\u672C.KAS",
         "C:\\Biblioth\xC3\xA8que\\\xE6\x97\xA5\xE6\x9C\xAC.KAS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArgumentsText(c.line), c.arguments);
    }
}

}  // namespace
}  // namespace cantrel
