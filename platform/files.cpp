/*
 * Reads whole files into memory and decides which paths count as existing files. Both readers open
 * the path first and then question the open descriptor with fstat, so the check and the read
 * concern the same file even if the path changes hands. ReadOpenFile then fills the buffer and
 * reports failure as an errno value. ReadExistingFile makes absence a result of its own, while
 * ReadWholeFile calls it an error and also takes pipes and devices.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/path_text.h"

namespace cantrel {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

}  // namespace

bool IsExistingFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::path p(path);
    // With an error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    if (!fs::is_regular_file(p, ec)) {
        return false;
    }
    // This is the path's own name, so a link is judged hidden by its name and not by its target's.
    std::string name = p.filename().string();
    return !name.empty() && name[0] != '.';
}

namespace {

bool IsHiddenName(const std::string& path) {
    const std::string_view name = NameOf(path);
    return name.empty() || name.front() == '.';
}

// Reads from an open file: `expected` bytes when its size is known (a
// normal file), else until the end.
bool ReadOpenFile(int fd, std::size_t expected, bool sizeKnown, std::string& bytes, int& reason,
                  std::uint64_t limit = UINT64_MAX) {
    bytes.resize(sizeKnown ? expected : 0);
    std::size_t filled = 0;
    for (;;) {
        // Stopping at the known size spares a last read that would only return 0, and leaves out
        // bytes added since fstat.
        if (sizeKnown && filled == expected) {
            break;
        }
        // Tested before each read, so a stream of exactly `limit` bytes still passes once the next
        // read finds its end, while one byte more fails.
        if (!sizeKnown && filled > limit) {
            reason = EFBIG;
            return false;
        }
        // Keeps at least 32 KiB free for each read. The first read is offered 65536 bytes; if
        // 40000 arrive, 25536 are left, so the buffer grows to 131072.
        if (!sizeKnown && bytes.size() - filled < (1 << 15)) {
            bytes.resize(bytes.size() + (1 << 16));
        }
        ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = errno;
            return false;
        }
        if (n == 0) {
            break;  // the file shrank, or a stream ended
        }
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

namespace {

std::string TooLarge(const std::string& path, std::uint64_t size, std::uint64_t maxBytes) {
    return "Cannot read " + Quoted(path) + ": " + DescribeTooLarge(size, maxBytes) + ".";
}

}  // namespace

Result<ExistingFileRead> ReadExistingFile(const std::string& path, std::string& bytes,
                                          std::uint64_t maxBytes) {
    using Read = Result<ExistingFileRead>;
    // `bytes` is meaningful only after kRead: the early returns leave it untouched, but a failed
    // read leaves it resized and perhaps partly filled.
    if (path.empty() || IsHiddenName(path)) {
        return ExistingFileRead::kMissing;
    }
    // Without blocking, so a pipe in the file's place cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ExistingFileRead::kMissing;
        }
        return Read::Failed("Cannot read " + Quoted(path) + ": " + Reason(errno) + ".");
    }
    struct stat info {};
    // A folder opens for reading without complaint, so it is only here that it is turned away.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ExistingFileRead::kMissing;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return Read::Failed(TooLarge(path, static_cast<std::uint64_t>(info.st_size), maxBytes));
    }
    int reason = 0;
    const bool ok = ReadOpenFile(fd, static_cast<std::size_t>(info.st_size), true, bytes, reason);
    ::close(fd);
    if (!ok) {
        return Read::Failed("Cannot read " + Quoted(path) + ": " + Reason(reason) + ".");
    }
    return ExistingFileRead::kRead;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    // Inode numbers are unique only within one device, so both must match. stat follows links, and
    // a path that cannot be examined equals nothing, not even itself.
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

Result<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
    using Read = Result<std::string>;
    // Opened blocking, unlike in ReadExistingFile: a named pipe waits here for its writer, and its
    // reads wait for data instead of failing with EAGAIN.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Read::Failed("Cannot read " + Quoted(path) + ": " + Reason(errno) + ".");
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Read::Failed("Cannot read " + Quoted(path) + ": it is a folder.");
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return Read::Failed(TooLarge(path, static_cast<std::uint64_t>(info.st_size), maxBytes));
    }
    // Pipes and devices have no size to trust: read them to their end.
    int reason = 0;
    std::string bytes;
    // The limit matters here only for streams, since a regular file's size was compared with it
    // above.
    const bool ok = ReadOpenFile(fd, static_cast<std::size_t>(info.st_size), S_ISREG(info.st_mode),
                                 bytes, reason, maxBytes);
    ::close(fd);
    if (!ok) {
        return Read::Failed("Cannot read " + Quoted(path) + ": " + Reason(reason) + ".");
    }
    return Read(std::move(bytes));
}

}  // namespace cantrel
