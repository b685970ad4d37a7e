#include "platform/process_limits.h"

#include <sys/resource.h>

#include <algorithm>

namespace cantrel {

namespace {

// Files the rest of the program may have open at once: the songs being read
// and written, reports, the folders watched for flushing.
constexpr rlim_t kKeptForTheRest = 256;
constexpr std::size_t kMostWaiting = 1024;

rlim_t OpenFileLimit() {
    static const rlim_t limit = [] {
        rlimit limits{};
        if (::getrlimit(RLIMIT_NOFILE, &limits) != 0) {
            return static_cast<rlim_t>(1024);
        }
        if (limits.rlim_cur < limits.rlim_max) {
            rlimit raised = limits;
            raised.rlim_cur = limits.rlim_max == RLIM_INFINITY
                                  ? std::max<rlim_t>(limits.rlim_cur, 65536)
                                  : limits.rlim_max;
            if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
                return raised.rlim_cur;
            }
        }
        return limits.rlim_cur;
    }();
    return limit;
}

}  // namespace

std::size_t WaitingSongsFor(std::size_t filesASong) {
    const rlim_t limit = OpenFileLimit();
    const rlim_t room = limit > 2 * kKeptForTheRest ? limit - kKeptForTheRest : limit / 2;
    return std::clamp<std::size_t>(
        static_cast<std::size_t>(room) / std::max<std::size_t>(1, filesASong), 1, kMostWaiting);
}

}  // namespace cantrel
