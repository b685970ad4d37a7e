#pragma once

#include <optional>
#include <string>

namespace cantrel {

// What stands at `path`, following links, when it is there but is not a
// regular file: "a folder", "a named pipe", "a socket" or "a device", as a
// sentence names it. None for a regular file, for nothing at all, and for a
// path that cannot be looked at (a loop of links, a folder without access).
std::optional<std::string> DescribeSpecialFile(const std::string& path);

}  // namespace cantrel
