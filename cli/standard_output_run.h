#pragma once

namespace cantrel {

// What both entry points do once the arguments are UTF-8: run the command
// line with its output buffered for the descriptor `stdoutFd`, and fail a run
// whose output could not be delivered (a full disk, a closed pipe), saying so.
int RunOnStandardOutput(int argc, const char* const* argv, int stdoutFd);

}  // namespace cantrel
