#pragma once

#include <optional>
#include <string>

namespace cantrel {

// The program takes its whole command line as one path. The shell has split it
// into arguments; joined again with single blanks they give the text back.
std::string CommandLineText(int argc, const char* const* argv);

// The path in a command-line text: blanks trimmed at both ends, then one
// leading and one trailing double quote removed. None when only blanks remain.
std::optional<std::string> CommandLinePath(const std::string& commandLine);

// A command line of exactly "--version" or "--help" (blanks aside) asks for
// the version or a short usage: no karaoke file has such a name, and the
// manual page is made from them. Anything else is a path.
enum class StartRequest { kWindow, kVersion, kHelp };
StartRequest RequestOf(const std::string& commandLine);

// What --help prints.
std::string UsageText();

}  // namespace cantrel
