/*
 * Flushes only after RunCli has returned, since buffered output can still fail then, and lets that
 * failure count in the exit status.
 */
#include "cli/standard_output_run.h"

#include <cstring>
#include <iostream>

#include "cli/cli_app.h"
#include "cli/descriptor_output.h"

namespace cantrel {

int RunOnStandardOutput(int argc, const char* const* argv, int stdoutFd) {
    DescriptorOutput out(stdoutFd);
    int status = RunCli(argc, argv, out.Stream(), std::cerr);
    if (!out.Flush()) {
        // What was asked for was not delivered.
        std::cerr << "Error: cannot write to standard output: "
                  << (out.Error() != 0 ? std::strerror(out.Error()) : "the stream failed") << ".\n";
        // A run that had already failed keeps its own, more telling status.
        if (status == kExitOk) {
            status = kExitFailed;
        }
    }
    return status;
}

}  // namespace cantrel
