#include "platform/process_limits.h"

#include <algorithm>

namespace cantrel {

namespace {

// Files the rest of the program may have open at once: the songs being read
// and written, reports.
constexpr std::size_t kKeptForTheRest = 256;
constexpr std::size_t kMostWaiting = 1024;
// Windows sets no limit on handles worth speaking of, but a waiting output
// is kept as a descriptor of the C library (msvcrt), whose table holds 2048
// and cannot be raised.
constexpr std::size_t kDescriptors = 2048;

}  // namespace

std::size_t WaitingSongsFor(std::size_t filesASong) {
    return std::clamp<std::size_t>(
        (kDescriptors - kKeptForTheRest) / std::max<std::size_t>(1, filesASong), 1, kMostWaiting);
}

}  // namespace cantrel
