// The window's start-up on any command-line text: the path it takes is the
// text with its blanks trimmed and at most one quote removed at each end, and
// looking for that file never fails.
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "platform/files.h"
#include "ui/startup.h"

using namespace cantrel;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> path = CommandLinePath(text);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        Require(!path.has_value(), "blanks alone name no file");
        return 0;
    }
    Require(path.has_value(), "a text that is not all blanks is a path");
    std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const std::size_t dropFront = trimmed.front() == '"' ? 1 : 0;
    std::string expected = trimmed.substr(dropFront);
    if (!expected.empty() && expected.back() == '"') {
        expected.pop_back();
    }
    Require(*path == expected, "only the blanks and one quote at each end go");
    (void)IsExistingFile(*path);
    return 0;
}
