#include <io.h>

#include <cstring>
#include <iostream>

#include "cli/cli_app.h"
#include "cli/descriptor_output.h"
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
    pointers.push_back(nullptr);
    cantrel::DescriptorOutput out(_fileno(stdout));
    int status = cantrel::RunCli(argc, pointers.data(), out.Stream(), std::cerr);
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
