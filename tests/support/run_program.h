#pragma once

#include <string>
#include <vector>

namespace cantrel::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with these arguments (no shell involved), with the
// environment variables ("NAME=value") added, in `folder` when one is given,
// and collects its exit status and everything it wrote. With `stdoutTo`,
// standard output goes to that file instead (such as /dev/full), appended to
// as a shell's ">>" does.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {},
                      const std::string& folder = {}, const std::string& stdoutTo = {});

}  // namespace cantrel::testing
