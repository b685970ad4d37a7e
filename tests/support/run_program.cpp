/*
 * Runs a program as a child process with its output sent to files, waits for it to end, then reads
 * the files back into a ProgramRun. Files need no draining while the child runs, so a long output
 * cannot block it as a full pipe would. They sit in a TempFolder that lasts as long as the call,
 * so they are read before the return.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/temp_folder.h"

namespace cantrel::testing {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string& workFolder,
                      const std::string& stdoutTo) {
    TempFolder folder;
    const std::string outPath = folder.PathOf("out");
    const std::string errPath = folder.PathOf("err");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    ProgramRun run;
    pid_t child = fork();
    if (child == 0) {
        // A file of the caller's is appended to, as a shell's ">>" does.
        int out = stdoutTo.empty() ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                   : open(stdoutTo.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Comes before execv, so a relative program path is looked up from workFolder.
        if (!workFolder.empty() && chdir(workFolder.c_str()) != 0) {
            _exit(126);
        }
        for (const std::string& variable : environment) {
            putenv(const_cast<char*>(variable.c_str()));
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

}  // namespace cantrel::testing
