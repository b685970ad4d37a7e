#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// What follows the program's name in a Windows command line, as UTF-8, with
// its quotes and blanks as the caller wrote them. Windows hands a program
// one line, not an argument list, and a song's path may hold runs of blanks
// that splitting and joining again would lose. The program's name ends at
// its closing quote when it starts with one, else at the first blank; the
// blanks after it are skipped.
std::string ArgumentsText(std::wstring_view commandLine);

// The same for this process's own command line.
std::string ProcessArgumentsText();

// A windowed program has no console of its own, so what it prints (the
// version, the usage) would be lost when it is started from one. Standard
// output goes to the console of the program that started it, unless it was
// already sent to a file or a pipe. Does nothing when there is no console.
void UseParentConsoleForOutput();

}  // namespace cantrel
