#pragma once

#include <cstddef>
#include <cstdint>

namespace cantrel {

// Reads up to `size` bytes at `offset` of a file opened for reading (a
// descriptor from the system's own open call), without moving any shared
// position, so one file may be read at several places. Answers how many
// bytes were read, 0 at the end of the file and -1 on an error.
std::int64_t ReadFileAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

}  // namespace cantrel
