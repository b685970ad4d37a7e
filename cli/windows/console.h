#pragma once

#include <string>
#include <vector>

namespace cantrel {

// The command line as Windows holds it, in UTF-16, turned into the UTF-8 the
// program works in: every name a folder can hold arrives intact, not just
// those of the ANSI code page.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

// Standard output and error carry exactly the bytes written (no "\n" turned
// into "\r\n"), so a pipe or a file receives the same UTF-8 as on Linux; a
// console is switched to UTF-8 for this run, so non-ASCII names and lyrics
// show as they are, and switched back when the program ends.
void PrepareStandardStreams();

}  // namespace cantrel
