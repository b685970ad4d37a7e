#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace cantrel {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string Reason(int error) {
    return std::strerror(error);
}

mode_t CreationMode() {
    // umask can only be read by setting it; do that once, before any threads.
    static const mode_t mask = [] {
        mode_t current = umask(022);
        umask(current);
        return current;
    }();
    return static_cast<mode_t>(0666 & ~mask);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Follows symbolic links to the file that would really be written.
fs::path ResolveLinks(fs::path path) {
    std::error_code ec;
    for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++depth) {
        fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool WriteInPlace(const std::string& shown, const fs::path& path, std::string_view bytes,
                  std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot write " + Quoted(shown) + ": " + Reason(errno) + ".";
        return false;
    }
    int writeError = 0;
    bool ok = WriteAll(fd, bytes, writeError);
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        error = "Cannot write " + Quoted(shown) + ": " + Reason(writeError) + ".";
    }
    return ok;
}

}  // namespace

bool IsExistingFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::path p(path);
    if (!fs::is_regular_file(p, ec)) {
        return false;
    }
    std::string name = p.filename().string();
    return !name.empty() && name[0] != '.';
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "Cannot read " + Quoted(path) + ": it is a folder.";
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot read " + Quoted(path) + ": " + Reason(errno) + ".";
        return false;
    }
    bytes.clear();
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "Cannot read " + Quoted(path) + ": " + Reason(errno) + ".";
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error) {
    if (path.empty()) {
        error = "No file name was given.";
        return false;
    }
    const fs::path target = ResolveLinks(fs::path(path));
    std::error_code ec;
    fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status)) {
        error = "Cannot write " + Quoted(path) + ": it is a folder.";
        return false;
    }
    if (exists && !fs::is_regular_file(status)) {
        return WriteInPlace(path, target, bytes, error);
    }
    struct stat info {};
    if (exists && ::stat(target.c_str(), &info) == 0 &&
        ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        error = "Cannot write " + Quoted(path) + ": the file is read-only.";
        return false;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, ec)) {
        error = "Cannot write " + Quoted(path) + ": the folder " + Quoted(folder.string()) +
                " does not exist.";
        return false;
    }

    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "Cannot write " + Quoted(path) + ": " + Reason(errno) + ".";
        return false;
    }
    int writeError = 0;
    bool ok = WriteAll(fd, bytes, writeError);
    if (ok) {
        // Keeping the old permissions is a courtesy; the content matters more.
        (void)::fchmod(fd, exists ? (info.st_mode & 07777) : CreationMode());
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        writeError = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = "Cannot write " + Quoted(path) + ": " + Reason(writeError) + ".";
        return false;
    }
    return true;
}

}  // namespace cantrel
