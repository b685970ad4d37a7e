#pragma once

#include <cstddef>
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

// Where a file system can neither link nor rename without replacing, an
// output's name is first claimed with an empty file of its own. The claim is
// locked until the output takes its place, so that another run never takes
// it for an empty output it may fill, and an interrupt removes it as it
// removes temporaries. Returns the claim's descriptor (close it once the
// claim is gone), or -1 with errno set (EEXIST: something is there).
int CreateClaim(const std::string& path, unsigned mode);

// Renames `temporary` over this run's claim `claim`, in one step as far as an
// interrupt is concerned: it removes either both names or neither of the
// files that stand under them now. Returns 0, or -1 with errno set, when the
// claim and the temporary are both removed.
int RenameOverClaim(const std::string& temporary, const std::string& claim);

// Whether a writer (this run or another) holds the file at `path` locked:
// a claim or a temporary being written. A path that cannot be opened is not.
bool HeldByAWriter(const std::string& path);

// From now on an interrupt (SIGINT, SIGTERM, SIGHUP) removes every temporary
// this run made before the program ends as the signal asks. Call once, before
// any other thread starts, so that every thread leaves these signals to it.
void RemoveTemporariesOnInterrupt();

}  // namespace cantrel
