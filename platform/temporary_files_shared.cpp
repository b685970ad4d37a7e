/*
 * Each temporary gets a randomly drawn name, is created by a callback that reports a taken name as
 * EEXIST, and then enters one process-wide set guarded by a mutex. A path leaves that set through
 * ForgetTemporary after its rename, or through RemoveTemporary when the output is given up. The
 * sweep for leftovers works from the folder's names instead and doesn't consult the set.
 */
#include <algorithm>
#include <cerrno>

#include "platform/path_text.h"
#include "platform/temporary_file_calls.h"
#include "platform/temporary_files.h"
#include "platform/temporary_names.h"

// How temporaries are made, remembered and swept, the same on every system;
// the calls are in temporary_files.cpp and windows/temporary_files.cpp.
namespace cantrel {

namespace temporary_calls {

LiveFiles& Live() {
    // Built on first use, which C++ makes thread-safe, so every caller shares one set and one
    // mutex.
    static LiveFiles live;
    return live;
}

}  // namespace temporary_calls

using temporary_calls::Live;
using temporary_calls::LiveFiles;

int CreateTemporary(const std::string& folder, std::string_view name, unsigned mode,
                    std::string& path) {
    const auto create = [mode](const std::string& at) {
        return temporary_calls::CreateHeldFile(at, mode);
    };
    return MakeTemporary(folder, name, create, path);
}

int MakeTemporary(const std::string& folder, std::string_view name,
                  const std::function<int(const std::string&)>& make, std::string& path) {
    const std::string prefix = TemporaryPrefixFor(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Overwritten on each attempt: after a failure it still holds the last name tried.
        path = JoinPath(folder, prefix + RandomTemporarySuffix());
        LiveFiles& live = Live();
        // Made and remembered in one step, so an interrupt either sees it or
        // finds nothing on the disk.
        std::lock_guard lock(live.mutex);
        const int fd = make(path);
        if (fd >= 0) {
            live.paths.insert(path);
            return fd;
        }
        // Only a taken name is worth another draw; other errors go straight back with make's
        // errno.
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

void ForgetTemporary(const std::string& path) {
    LiveFiles& live = Live();
    std::lock_guard lock(live.mutex);
    live.paths.erase(path);
}

void RemoveTemporary(const std::string& path) {
    LiveFiles& live = Live();
    std::lock_guard lock(live.mutex);
    temporary_calls::RemoveName(path);
    live.paths.erase(path);
}

bool ListsTemporaryOf(const std::vector<std::string>& sortedNames, std::string_view name) {
    const std::string prefix = TemporaryPrefixFor(name);
    // In a sorted list the names sharing a prefix stand together, so the scan ends at the first
    // without it.
    for (auto it = std::lower_bound(sortedNames.begin(), sortedNames.end(), prefix);
         it != sortedNames.end() && it->starts_with(prefix); ++it) {
        if (IsTemporaryOf(*it, name)) {
            return true;
        }
    }
    return false;
}

std::size_t RemoveStaleTemporaries(const std::string& folder, std::string_view name) {
    std::size_t removed = 0;
    for (const std::string& candidate :
         temporary_calls::NamesStartingWith(folder, TemporaryPrefixFor(name))) {
        // The name is checked first because RemoveIfStale deletes.
        if (IsTemporaryOf(candidate, name) &&
            temporary_calls::RemoveIfStale(JoinPath(folder, candidate))) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace cantrel
