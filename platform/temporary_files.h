#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cantrel {

// Outputs are written under a temporary name beside their target and renamed
// once complete. A temporary is hidden and named after its target, with eight
// random letters or digits after it (".song.lrc.k3x9q2ab"); a target name so
// long that this would not fit the file system's limit is cut short in the
// temporary's name. While a temporary exists its writer holds a lock on it, so
// a later run can tell one left by a killed run from one still being written.

// Creates a new temporary for `name` in `folder`, with `mode`, locked and
// remembered for removal on an interrupt. Returns its descriptor and sets
// `path`, or returns -1 with errno set.
int CreateTemporary(const std::string& folder, std::string_view name, unsigned mode,
                    std::string& path);

// Call once a temporary has been renamed to its target: it is no longer ours
// to remove.
void ForgetTemporary(const std::string& path);

// Removes a temporary and forgets it.
void RemoveTemporary(const std::string& path);

// Whether `candidate` (a name in a folder) is a temporary of `name`.
bool IsTemporaryOf(std::string_view candidate, std::string_view name);

// Removes the temporaries of `name` in `folder` that a killed run left: no
// writer holds them and they were last written before this run began. Only
// names of exactly this pattern are touched. `sortedNames`, when given, is
// the folder's listing, sorted, so the folder need not be read again. Returns
// how many were removed.
std::size_t RemoveStaleTemporaries(const std::string& folder, std::string_view name,
                                   const std::vector<std::string>* sortedNames = nullptr);

// From now on an interrupt (SIGINT, SIGTERM, SIGHUP) removes every temporary
// this run made before the program ends as the signal asks. Call once, before
// any other thread starts, so that every thread leaves these signals to it.
void RemoveTemporariesOnInterrupt();

}  // namespace cantrel
