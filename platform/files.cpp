#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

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
    PreparedFile file;
    return file.Prepare(path, bytes, true, error) && file.Commit(error);
}

PreparedFile::PreparedFile(PreparedFile&& other) noexcept {
    *this = std::move(other);
}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        shownPath_ = std::move(other.shownPath_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, std::string());
        folder_ = std::move(other.folder_);
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
    }
    return *this;
}

PreparedFile::~PreparedFile() {
    Discard();
}

void PreparedFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool PreparedFile::Prepare(const std::string& path, std::string_view bytes, bool sync,
                           std::string& error) {
    return Begin(path, error) && Append(bytes, error) && Finish(sync, error);
}

bool PreparedFile::Begin(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "No file name was given.";
        return false;
    }
    shownPath_ = path;
    const fs::path target = ResolveLinks(fs::path(path));
    target_ = target.string();
    std::error_code ec;
    fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status)) {
        error = "Cannot write " + Quoted(path) + ": it is a folder.";
        return false;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    folder_ = folder.string();
    if (exists && !fs::is_regular_file(status)) {
        // A device or a pipe cannot be replaced, only written.
        fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) {
            error = "Cannot write " + Quoted(path) + ": " + Reason(errno) + ".";
            return false;
        }
        return true;
    }
    struct stat info {};
    if (exists && ::stat(target.c_str(), &info) == 0 &&
        ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        error = "Cannot write " + Quoted(path) + ": the file is read-only.";
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        error = "Cannot write " + Quoted(path) + ": the folder " + Quoted(folder.string()) +
                " does not exist.";
        return false;
    }
    mode_ = exists ? (info.st_mode & 07777) : CreationMode();

    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(temporary.data());
    if (fd_ < 0) {
        error = "Cannot write " + Quoted(path) + ": " + Reason(errno) + ".";
        return false;
    }
    temporary_ = temporary;
    return true;
}

bool PreparedFile::Append(std::string_view bytes, std::string& error) {
    int writeError = 0;
    if (fd_ < 0 || !WriteAll(fd_, bytes, writeError)) {
        error = "Cannot write " + Quoted(shownPath_) + ": " + Reason(writeError) + ".";
        Discard();
        return false;
    }
    return true;
}

bool PreparedFile::Finish(bool sync, std::string& error) {
    if (fd_ < 0) {
        error = "Cannot write " + Quoted(shownPath_) + ".";
        return false;
    }
    int writeError = 0;
    bool ok = true;
    if (!temporary_.empty()) {
        // Keeping the old permissions is a courtesy; the content matters more.
        (void)::fchmod(fd_, static_cast<mode_t>(mode_));
        if (sync && ::fsync(fd_) != 0) {
            ok = false;
            writeError = errno;
        }
    }
    if (::close(fd_) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    fd_ = -1;
    if (!ok) {
        error = "Cannot write " + Quoted(shownPath_) + ": " + Reason(writeError) + ".";
        Discard();
        return false;
    }
    return true;
}

bool PreparedFile::Commit(std::string& error) {
    if (temporary_.empty()) {
        return true;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = "Cannot write " + Quoted(shownPath_) + ": " + Reason(errno) + ".";
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

bool SyncFileSystem(const std::string& folder, std::string& error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        error = "Cannot flush " + Quoted(folder) + " to disk: " + Reason(errno) + ".";
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace cantrel
