#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/path_text.h"
#include "platform/temporary_file_calls.h"

namespace cantrel {

namespace {

// When this run began: a temporary written since then may be another run's
// that has not taken its lock yet.
const timespec kRunStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool WrittenBeforeThisRun(const struct stat& info) {
    return info.st_mtim.tv_sec < kRunStart.tv_sec ||
           (info.st_mtim.tv_sec == kRunStart.tv_sec && info.st_mtim.tv_nsec < kRunStart.tv_nsec);
}

}  // namespace

namespace temporary_calls {

bool RemoveIfStale(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && WrittenBeforeThisRun(info) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return names;
}

int CreateHeldFile(const std::string& path, unsigned mode) {
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
        // Never contended: the file is new. A lock that cannot be taken (a
        // file system without locks) only means the temporary looks
        // abandoned to another run after a while.
        (void)::flock(fd, LOCK_EX | LOCK_NB);
    }
    return fd;
}

void RemoveName(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace temporary_calls

using temporary_calls::Live;
using temporary_calls::LiveFiles;

void RemoveTemporariesOnInterrupt() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    // Every thread started from here on inherits the block, so only the
    // thread below ever takes these signals, at a moment when it can lock.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    auto wait = [signals] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) {
            return;
        }
        LiveFiles& live = Live();
        // Kept locked: no temporary can be made, and no claim taken over,
        // after these are gone.
        live.renaming.lock();
        live.mutex.lock();
        for (const std::string& path : live.paths) {
            ::unlink(path.c_str());
        }
        constexpr char kNote[] = "Interrupted: the files being written were removed.\n";
        (void)!::write(STDERR_FILENO, kNote, sizeof kNote - 1);
        // End as the signal itself would have ended the program, so a
        // calling shell or script sees that it was interrupted.
        ::signal(signal, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    };
    try {
        std::thread(wait).detach();
    } catch (const std::system_error&) {
        // No thread to spare: interrupts end the program at once, as they
        // would anyway, and a later run removes what this one leaves.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

}  // namespace cantrel
