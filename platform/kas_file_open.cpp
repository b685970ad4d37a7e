#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_reading.h"
#include "platform/kas_file_source.h"

namespace cantrel {

std::unique_ptr<KasFileSource> KasFileSource::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "No karaoke file is open.";
        return nullptr;
    }
    const std::string quoted = "Cannot read the karaoke file \"" + path + "\": ";
    // Opening without blocking, so a pipe in the file's place cannot hang us
    // before the check below turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = CannotReadKas(path, errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = quoted + (S_ISDIR(info.st_mode) ? "it is a folder." : "it is not a normal file.");
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<KasFileSource>(
        new KasFileSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

KasFileSource::~KasFileSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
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
