/*
 * Lets a test call the command line as a function and get back the same ProgramRun a separate
 * process would give, so replacements made inside the test's process apply to it.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "support/run_program.h"

namespace cantrel::testing {

// Runs the command line inside the test, with its streams captured.
inline ProgramRun RunInProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "cantrel-cli");
    // These pointers borrow from the strings in arguments, so the program name is inserted first;
    // a later insertion could leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    ProgramRun run;
    run.exitCode = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace cantrel::testing
