#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// A path names an existing file when it is a normal file that is not hidden
// (its name does not start with "."). Folders do not count, and the path is
// taken literally: "*" and "?" are ordinary characters, never patterns.
bool IsExistingFile(const std::string& path);

// Reads a whole file. On failure returns false with a sentence for the user.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` to `path` so that the file is either replaced completely or
// left exactly as it was: the bytes go to a temporary file beside the target,
// which is renamed over it only once complete and flushed. A symbolic link is
// kept and its target replaced; a device (such as /dev/full) is written in
// place. A read-only target, a folder or a missing folder is refused.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace cantrel
