#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_reading.h"

namespace cantrel {

OpenedForReading OpenRegularFile(const std::string& path, int& fd, std::uint64_t& size,
                                 int& reason) {
    // Opening without blocking, so a pipe in the file's place cannot hang us
    // before the check below turns it away.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = errno;
        return OpenedForReading::kFailed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? OpenedForReading::kFolder : OpenedForReading::kNotAFile;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return OpenedForReading::kOpened;
}

void CloseRegularFile(int fd) {
    ::close(fd);
}

std::int64_t ReadFileAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n;
    }
}

}  // namespace cantrel
