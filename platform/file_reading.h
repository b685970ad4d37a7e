#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cantrel {

// Reads up to `size` bytes at `offset` of a file opened for reading (a
// descriptor from the system's own open call), without moving any shared
// position, so one file may be read at several places. Answers how many
// bytes were read, 0 at the end of the file and -1 on an error.
std::int64_t ReadFileAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

// What opening a file to read it whole found.
enum class OpenedForReading { kOpened, kFolder, kNotAFile, kFailed };

// Opens a regular file for ReadFileAt, never blocking on a pipe or device in
// its place. kOpened sets `fd` and `size`; kFailed sets `reason`, an errno
// value.
OpenedForReading OpenRegularFile(const std::string& path, int& fd, std::uint64_t& size,
                                 int& reason);

// Closes a file OpenRegularFile opened.
void CloseRegularFile(int fd);

}  // namespace cantrel
