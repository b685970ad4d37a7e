#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cantrel {

// A path names an existing file when it is a normal file that is not hidden
// (its name does not start with "."). Folders do not count, and the path is
// taken literally: "*" and "?" are ordinary characters, never patterns.
bool IsExistingFile(const std::string& path);

// Reads a whole file. On failure returns false with a sentence for the user.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::uint64_t maxBytes = UINT64_MAX);

// Whether both paths name one existing file, by whatever names: a link,
// another spelling of the path.
bool IsSameFile(const std::string& first, const std::string& second);

enum class ExistingFileRead { kRead, kMissing, kFailed };

// Reads a file that passes the existence test above, in one go: kMissing
// when it does not (no such file, a folder, a hidden file), kFailed with a
// sentence for the user when it exists but cannot be read or holds more than
// `maxBytes`.
ExistingFileRead ReadExistingFile(const std::string& path, std::string& bytes, std::string& error,
                                  std::uint64_t maxBytes = UINT64_MAX);

// "it holds 209715200 bytes, more than the 8388608 bytes (8 MB) ...": the
// sentence for a file over its size limit, with exact sizes.
std::string DescribeTooLarge(std::uint64_t size, std::uint64_t maxBytes);

}  // namespace cantrel
