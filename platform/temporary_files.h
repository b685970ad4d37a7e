#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cantrel {

// Outputs are written under a temporary name beside their target and renamed
// once complete. A temporary is hidden and named after its target, with the
// program's own word and eight random letters or digits after it
// (".song.lrc.cantrel-tmp-k3x9q2ab", see temporary_names.h); a target name so
// long that this would not fit the file system's limit is cut short in the
// temporary's name. While a temporary exists its writer holds a lock on it, so
// a later run can tell one left by a killed run from one still being written.

// Creates a new temporary for `name` in `folder`, with `mode`, locked and
// remembered for removal on an interrupt. Returns its descriptor and sets
// `path`, or returns -1 with errno set.
int CreateTemporary(const std::string& folder, std::string_view name, unsigned mode,
                    std::string& path);
// The same for a file `make` puts at the path it is given, as CreateTemporary
// would: a descriptor, or -1 with errno set (EEXIST when the name is taken).
int MakeTemporary(const std::string& folder, std::string_view name,
                  const std::function<int(const std::string&)>& make, std::string& path);

// Call once a temporary has been renamed to its target: it is no longer ours
// to remove.
void ForgetTemporary(const std::string& path);

// Removes a temporary and forgets it.
void RemoveTemporary(const std::string& path);

// Whether `candidate` (a name in a folder) is a temporary of `name`.
bool IsTemporaryOf(std::string_view candidate, std::string_view name);

// Removes the temporaries of `name` in `folder` that a killed run left: no
// writer holds them and they were last written before this run began. Only
// names of exactly this pattern are touched. Returns how many were removed.
std::size_t RemoveStaleTemporaries(const std::string& folder, std::string_view name);

// Whether a folder's listing, sorted, holds a temporary of `name`: a batch
// that lists each folder once need not read it again for every output.
bool ListsTemporaryOf(const std::vector<std::string>& sortedNames, std::string_view name);

// From now on an interrupt (SIGINT, SIGTERM, SIGHUP) removes every temporary
// this run made before the program ends as the signal asks. Call once, before
// any other thread starts, so that every thread leaves these signals to it.
void RemoveTemporariesOnInterrupt();

}  // namespace cantrel
