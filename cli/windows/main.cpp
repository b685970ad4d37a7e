/*
 * Prepares interrupts and streams, then runs the command line on UTF-8 arguments.
 */
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/standard_output_run.h"
#include "cli/windows/console.h"
#include "platform/temporary_files.h"

// The Windows entry point: the wide one, so arguments arrive as UTF-16.
int wmain(int argc, wchar_t** argv) {
    cantrel::RemoveTemporariesOnInterrupt();
    cantrel::PrepareStandardStreams();
    const std::vector<std::string> arguments = cantrel::Utf8Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    // Keeps argv[argc] null, as main guarantees. The other pointers borrow from `arguments`, which
    // must stay unchanged until the run ends.
    pointers.push_back(nullptr);
    return cantrel::RunOnStandardOutput(argc, pointers.data(), _fileno(stdout));
}
