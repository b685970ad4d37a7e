#pragma once

#include <ostream>

namespace cantrel {

// Exit statuses scripts can rely on.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a song could not be read, tagged or written
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

// The whole command-line program, writing through the given streams so tests
// can run it in process.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace cantrel
