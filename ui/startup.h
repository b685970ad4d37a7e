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

}  // namespace cantrel
