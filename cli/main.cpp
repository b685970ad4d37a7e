#include <unistd.h>

#include <cstring>
#include <iostream>

#include "cli/cli_app.h"
#include "cli/descriptor_output.h"
#include "platform/temporary_files.h"

int main(int argc, char** argv) {
    // Before any thread starts, so that an interrupt reaches the one thread
    // that removes half-written files.
    cantrel::RemoveTemporariesOnInterrupt();
    cantrel::DescriptorOutput out(STDOUT_FILENO);
    int status = cantrel::RunCli(argc, argv, out.Stream(), std::cerr);
    if (!out.Flush()) {
        // A full disk or a closed pipe: what was asked for was not delivered.
        std::cerr << "Error: cannot write to standard output: "
                  << (out.Error() != 0 ? std::strerror(out.Error()) : "the stream failed") << ".\n";
        if (status == cantrel::kExitOk) {
            status = cantrel::kExitFailed;
        }
    }
    return status;
}
