#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>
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

mode_t CreationMask() {
    // umask can only be read by setting it; do that once, before any threads.
    static const mode_t mask = [] {
        mode_t current = umask(022);
        umask(current);
        return current;
    }();
    return mask;
}

mode_t CreationMode() {
    return static_cast<mode_t>(0666 & ~CreationMask());
}

// A new hidden file beside the target, made with the permissions it will
// keep, under a name nobody else uses.
int CreateTemporaryBeside(const std::string& folder, const std::string& name, unsigned mode,
                          std::string& path) {
    static std::atomic<unsigned long> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        std::uint64_t bits = random() ^ counter++;
        for (int k = 0; k < 8; ++k) {
            suffix += kLetters[bits % 36];
            bits /= 36;
        }
        path = folder;
        path += "/.";
        path += name;
        path += '.';
        path += suffix;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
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

namespace {

bool IsHiddenName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start >= path.size() || path[start] == '.';
}

// Reads from an open file: `expected` bytes when its size is known (a
// normal file), else until the end.
bool ReadOpenFile(int fd, std::size_t expected, bool sizeKnown, std::string& bytes, int& reason,
                  std::uint64_t limit = UINT64_MAX) {
    bytes.resize(sizeKnown ? expected : 0);
    std::size_t filled = 0;
    for (;;) {
        if (sizeKnown && filled == expected) {
            break;
        }
        if (!sizeKnown && filled > limit) {
            reason = EFBIG;
            return false;
        }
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

std::string DescribeSize(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

namespace {

std::string TooLarge(const std::string& path, std::uint64_t size, std::uint64_t maxBytes) {
    return "Cannot read " + Quoted(path) + ": it holds " + DescribeSize(size) + ", more than the " +
           DescribeSize(maxBytes) + " such a file can sensibly hold.";
}

}  // namespace

ExistingFileRead ReadExistingFile(const std::string& path, std::string& bytes, std::string& error,
                                  std::uint64_t maxBytes) {
    if (path.empty() || IsHiddenName(path)) {
        return ExistingFileRead::kMissing;
    }
    // Without blocking, so a pipe in the file's place cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ExistingFileRead::kMissing;
        }
        error = "Cannot read " + Quoted(path) + ": " + Reason(errno) + ".";
        return ExistingFileRead::kFailed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ExistingFileRead::kMissing;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        error = TooLarge(path, static_cast<std::uint64_t>(info.st_size), maxBytes);
        return ExistingFileRead::kFailed;
    }
    int reason = 0;
    const bool ok = ReadOpenFile(fd, static_cast<std::size_t>(info.st_size), true, bytes, reason);
    ::close(fd);
    if (!ok) {
        error = "Cannot read " + Quoted(path) + ": " + Reason(reason) + ".";
        return ExistingFileRead::kFailed;
    }
    return ExistingFileRead::kRead;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot read " + Quoted(path) + ": " + Reason(errno) + ".";
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "Cannot read " + Quoted(path) + ": it is a folder.";
        ::close(fd);
        return false;
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = TooLarge(path, static_cast<std::uint64_t>(info.st_size), maxBytes);
        ::close(fd);
        return false;
    }
    // Pipes and devices have no size to trust: read them to their end.
    int reason = 0;
    const bool ok = ReadOpenFile(fd, static_cast<std::size_t>(info.st_size), S_ISREG(info.st_mode),
                                 bytes, reason, maxBytes);
    ::close(fd);
    if (!ok) {
        error = "Cannot read " + Quoted(path) + ": " + Reason(reason) + ".";
    }
    return ok;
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
        kind_ = std::exchange(other.kind_, Kind::kNone);
        mode_ = other.mode_;
        keepExisting_ = other.keepExisting_;
        replacing_ = other.replacing_;
        keptExisting_ = other.keptExisting_;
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
    kind_ = Kind::kNone;
}

bool PreparedFile::Prepare(const std::string& path, std::string_view bytes, bool sync,
                           std::string& error) {
    return Begin(path, error) && Append(bytes, error) && Finish(sync, error);
}

namespace {

// The folder part of a path, as text: cheaper than taking it apart.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Links an unnamed file under `target` through its entry in /proc/self/fd,
// a folder opened once: walking /proc/self for every file costs more than
// the link itself.
int LinkThroughProc(int fd, const std::string& target) {
    static const int descriptors = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string name = std::to_string(fd);
    if (descriptors >= 0) {
        return ::linkat(descriptors, name.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
    }
    return ::linkat(AT_FDCWD, ("/proc/self/fd/" + name).c_str(), AT_FDCWD, target.c_str(),
                    AT_SYMLINK_FOLLOW);
}

// Links an unnamed file under `target`. Recent kernels link the descriptor
// itself, which spares the lookup in /proc that otherwise costs as much as
// the rest of writing the file; older ones (unless the program may search
// every folder) refuse with ENOENT, and from the first refusal that /proc
// turns out to mend, /proc is used.
int LinkUnnamed(int fd, const std::string& target) {
    static std::atomic<bool> direct{true};
    if (!direct.load(std::memory_order_relaxed)) {
        return LinkThroughProc(fd, target);
    }
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    if (errno != ENOENT && errno != EPERM) {
        return -1;  // a real answer: the target exists, the disk is full...
    }
    if (LinkThroughProc(fd, target) != 0) {
        return -1;  // the folder itself is gone, say
    }
    direct.store(false, std::memory_order_relaxed);
    return 0;
}

}  // namespace

bool PreparedFile::Begin(const std::string& path, std::string& error, bool keepExisting,
                         bool knownAbsent) {
    if (path.empty()) {
        error = "No file name was given.";
        return false;
    }
    shownPath_ = path;
    // One look at the target decides everything below.
    struct stat info {};
    target_ = path;
    bool exists = !knownAbsent && ::lstat(path.c_str(), &info) == 0;
    keepExisting_ = keepExisting;
    // Even a link that leads nowhere is the user's. An empty file holds
    // nothing to keep: it is what a power cut can leave of an output whose
    // contents never reached the disk, and it is written again.
    if (exists && keepExisting && !(S_ISREG(info.st_mode) && info.st_size == 0)) {
        keptExisting_ = true;
        return false;
    }
    if (exists && S_ISLNK(info.st_mode)) {
        // The link stays; what it leads to (perhaps a file yet to be made) is
        // what gets replaced.
        target_ = ResolveLinks(fs::path(path)).string();
        exists = ::stat(target_.c_str(), &info) == 0;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        error = "Cannot write " + Quoted(path) + ": it is a folder.";
        return false;
    }
    folder_ = FolderOf(target_);
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe cannot be replaced, only written.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) {
            error = "Cannot write " + Quoted(path) + ": " + Reason(errno) + ".";
            return false;
        }
        kind_ = Kind::kInPlace;
        return true;
    }
    // The owner's bits decide for the owner, and root may write anything that
    // has a write bit at all; only for others must the system be asked.
    const uid_t user = ::geteuid();
    if (exists && ((info.st_mode & 0222) == 0 ||
                   (user != 0 && (user == info.st_uid ? (info.st_mode & S_IWUSR) == 0
                                                      : ::access(target_.c_str(), W_OK) != 0)))) {
        error = "Cannot write " + Quoted(path) + ": the file is read-only.";
        return false;
    }
    mode_ = exists ? (info.st_mode & 07777) : CreationMode();
    replacing_ = exists;

    if (!exists) {
        // A file with no name yet, given its name once complete: nothing
        // half-written can ever be seen under the target's name.
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode_));
        if (fd_ >= 0) {
            kind_ = Kind::kUnnamed;
            return true;
        }
    }
    fd_ = CreateTemporaryBeside(folder_, NameOf(target_), mode_, temporary_);
    if (fd_ < 0) {
        const int reason = errno;
        temporary_.clear();
        std::error_code ec;
        error = reason == ENOENT || !fs::is_directory(folder_, ec)
                    ? "Cannot write " + Quoted(path) + ": the folder " + Quoted(folder_) +
                          " does not exist."
                    : "Cannot write " + Quoted(path) + ": " + Reason(reason) + ".";
        return false;
    }
    kind_ = Kind::kNamedTemporary;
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
    if (kind_ != Kind::kInPlace) {
        // The file was made with these permissions unless the umask took some
        // away; keeping the old ones is a courtesy, the content matters more.
        if ((static_cast<mode_t>(mode_) & CreationMask()) != 0) {
            (void)::fchmod(fd_, static_cast<mode_t>(mode_));
        }
        if (sync && ::fsync(fd_) != 0) {
            ok = false;
            writeError = errno;
        }
    }
    // An unnamed file stays open until it gets its name.
    if (ok && kind_ == Kind::kUnnamed) {
        return true;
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
    if (kind_ == Kind::kUnnamed) {
        if (LinkUnnamed(fd_, target_) != 0) {
            const int reason = errno;
            if (reason == EEXIST && keepExisting_) {
                // Someone made the target meanwhile, and it is kept.
                Discard();
                keptExisting_ = true;
                return true;
            }
            // Otherwise name the file beside it and replace the target as
            // for any existing file.
            std::string temporary;
            bool replaced = false;
            if (reason == EEXIST) {
                for (int attempt = 0; attempt < 100 && !replaced; ++attempt) {
                    ::close(CreateTemporaryBeside(folder_, NameOf(target_), mode_, temporary));
                    ::unlink(temporary.c_str());
                    if (LinkUnnamed(fd_, temporary) == 0) {
                        replaced = ::rename(temporary.c_str(), target_.c_str()) == 0;
                        if (!replaced) {
                            ::unlink(temporary.c_str());
                        }
                        break;
                    }
                }
            }
            if (!replaced) {
                error = "Cannot write " + Quoted(shownPath_) + ": " + Reason(reason) + ".";
                Discard();
                return false;
            }
        }
        ::close(fd_);
        fd_ = -1;
        kind_ = Kind::kNone;
        return true;
    }
    if (temporary_.empty()) {
        return true;
    }
    if (keepExisting_ && !replacing_) {
        // A link, unlike a rename, never takes the place of a file someone
        // made meanwhile.
        const bool linked = ::link(temporary_.c_str(), target_.c_str()) == 0;
        if (linked || errno == EEXIST) {
            keptExisting_ = !linked;
            ::unlink(temporary_.c_str());
            temporary_.clear();
            return true;
        }
        // A file system without links: the rename below does it.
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
