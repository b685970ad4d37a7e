#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace cantrel {

// A path names an existing file when it is a normal file that is not hidden
// (its name does not start with "."). Folders do not count, and the path is
// taken literally: "*" and "?" are ordinary characters, never patterns.
bool IsExistingFile(const std::string& path);

// Reads a whole file: its bytes, or a sentence for the user.
Result<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);

// Whether both paths name one existing file, by whatever names: a link,
// another spelling of the path.
bool IsSameFile(const std::string& first, const std::string& second);

enum class ExistingFileRead { kRead, kMissing };

// Reads a file that passes the existence test above into `bytes`, in one go
// (a batch reuses one buffer for thousands of songs): kMissing when it does
// not pass (no such file, a folder, a hidden file), a sentence for the user
// when it exists but cannot be read or holds more than `maxBytes`.
Result<ExistingFileRead> ReadExistingFile(const std::string& path, std::string& bytes,
                                          std::uint64_t maxBytes = UINT64_MAX);

// "it holds 209715200 bytes, more than the 8388608 bytes (8 MB) ...": the
// sentence for a file over its size limit, with exact sizes.
std::string DescribeTooLarge(std::uint64_t size, std::uint64_t maxBytes);

}  // namespace cantrel
