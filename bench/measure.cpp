// Runs commands side by side, alternating them so both see the same machine,
// and prints for each the median wall time and the peak memory of its runs.
//
//   measure RUNS [--fresh DIR] -- NAME COMMAND... [-- NAME COMMAND...]
//
// With --fresh, DIR is removed before every run (untimed), for commands that
// write into it as if for the first time.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string name;
    std::vector<char*> argv;
    std::vector<double> seconds;
    long peakKilobytes = 0;
};

bool RunOnce(Command& command, const std::string& fresh) {
    if (!fresh.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(fresh, ec);
    }
    // Every run starts with nothing waiting to be written, so one run's
    // files are not flushed on the next one's time.
    sync();
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        // The measured program's own output is not part of the figures.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(126);
        }
        execvp(command.argv[0], command.argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    command.seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    command.peakKilobytes = std::max(command.peakKilobytes, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int first = 2;
    std::string fresh;
    if (argc > 3 && std::string(argv[2]) == "--fresh") {
        fresh = argv[3];
        first = 4;
    }
    if (argc < first + 3 || std::string(argv[first]) != "--") {
        std::fprintf(stderr,
                     "usage: measure RUNS [--fresh DIR] -- NAME COMMAND... [-- NAME COMMAND...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Command> commands;
    for (int k = first; k < argc; ++k) {
        if (std::string(argv[k]) == "--") {
            commands.push_back({});
            if (k + 1 < argc) {
                commands.back().name = argv[++k];
            }
        } else {
            commands.back().argv.push_back(argv[k]);
        }
    }
    for (Command& command : commands) {
        command.argv.push_back(nullptr);
    }
    for (int run = 0; run < runs; ++run) {
        for (Command& command : commands) {
            if (!RunOnce(command, fresh)) {
                std::fprintf(stderr, "%s could not be run\n", command.name.c_str());
                return 1;
            }
        }
    }
    for (const Command& command : commands) {
        std::printf("%s %.3f %ld\n", command.name.c_str(), Median(command.seconds),
                    command.peakKilobytes);
    }
    return 0;
}
