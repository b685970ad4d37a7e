#pragma once

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

// What making and sweeping temporaries asks of each system; the rules of
// when and what are in temporary_files_shared.cpp.
namespace cantrel::temporary_calls {

// The temporaries (and claims) this run has made and not yet renamed, for an
// interrupt to remove.
struct LiveFiles {
    std::mutex mutex;
    std::unordered_set<std::string> paths;
    // Held while a file takes the place of its name's claim: an interrupt
    // waits for it, and so never removes the name once the file stands there.
    std::mutex renaming;
};
LiveFiles& Live();

// Makes `path`, which must not exist, with `mode`, held by this run so that
// another run sees it is being written. A descriptor, or -1 with errno set
// (EEXIST when the name is taken).
int CreateHeldFile(const std::string& path, unsigned mode);

// Removes the name `path`.
void RemoveName(const std::string& path);

// Removes `path` if it is a file nobody holds that was written before this
// run began.
bool RemoveIfStale(const std::string& path);

// The names in `folder` that start with `prefix`.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace cantrel::temporary_calls
