#include <unistd.h>

#include "cli/standard_output_run.h"
#include "platform/temporary_files.h"

int main(int argc, char** argv) {
    // Before any thread starts, so that an interrupt reaches the one thread
    // that removes half-written files.
    cantrel::RemoveTemporariesOnInterrupt();
    return cantrel::RunOnStandardOutput(argc, argv, STDOUT_FILENO);
}
