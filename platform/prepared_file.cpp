#include "platform/prepared_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/disk_flush.h"
#include "platform/file_system_calls.h"
#include "platform/path_text.h"
#include "platform/temporary_file_calls.h"
#include "platform/temporary_files.h"

namespace cantrel {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// The creation mask, read once while the program is still one thread.
// umask() can only read it by setting it for a moment, and a folder a batch
// worker made in that moment would take the mask set there instead of the
// user's; /proc tells it without touching it. Static initialisation runs
// before main, so the fallback also runs before any thread exists.
mode_t ReadCreationMask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) {
            return static_cast<mode_t>(mask & 0777);
        }
    }
    const mode_t current = umask(022);
    umask(current);
    return current;
}

const mode_t kCreationMask = ReadCreationMask();

mode_t CreationMode() {
    return static_cast<mode_t>(0666 & ~kCreationMask);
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

const char* WhatItIs(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something";
}

// Links an unnamed file under `target` through its entry in /proc/self/fd,
// a folder opened once: walking /proc/self for every file costs more than
// the link itself.
int LinkThroughProc(int fd, const std::string& target) {
    static const int descriptors = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string name = std::to_string(fd);
    if (descriptors >= 0) {
        return Calls().linkat(descriptors, name.c_str(), AT_FDCWD, target.c_str(),
                              AT_SYMLINK_FOLLOW);
    }
    return Calls().linkat(AT_FDCWD, ("/proc/self/fd/" + name).c_str(), AT_FDCWD, target.c_str(),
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
    if (Calls().linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) {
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

// How file systems without hard links (FUSE ones, FAT) refuse a link.
bool LinksUnsupported(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// How file systems refuse a rename that must not replace.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

std::mutex unsafeNamingMutex;
std::string unsafeNamingFolder;

void NoteFolderWithoutSafeNaming(const std::string& folder) {
    std::lock_guard lock(unsafeNamingMutex);
    if (unsafeNamingFolder.empty()) {
        unsafeNamingFolder = folder;
    }
}

// Where a file system can neither link nor rename without replacing, an
// output's name is first claimed with an empty file of its own, locked until
// the output takes its place: another run never takes it for an empty output
// it may fill, and an interrupt removes it as it removes temporaries.
// Returns the claim's descriptor, or -1 with errno set (EEXIST: something is
// there).
int CreateClaim(const std::string& path, unsigned mode) {
    temporary_calls::LiveFiles& live = temporary_calls::Live();
    std::lock_guard lock(live.mutex);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd >= 0) {
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        live.paths.insert(path);
    }
    return fd;
}

// Renames `temporary` over this run's claim, in one step as far as an
// interrupt is concerned: it comes before, and finds both names still ours,
// or after, and finds neither. On failure both are removed.
int RenameOverClaim(const std::string& temporary, const std::string& claim) {
    temporary_calls::LiveFiles& live = temporary_calls::Live();
    // Temporaries and claims are made meanwhile: the rename may be slow, on
    // a network.
    std::lock_guard renaming(live.renaming);
    const int result = Calls().rename(temporary.c_str(), claim.c_str());
    const int reason = errno;
    std::lock_guard lock(live.mutex);
    if (result != 0) {
        ::unlink(temporary.c_str());
        ::unlink(claim.c_str());
    }
    live.paths.erase(temporary);
    live.paths.erase(claim);
    errno = reason;
    return result;
}

// Whether a writer (this run or another) holds the file locked: a claim, or
// an empty output about to be replaced. A path that cannot be opened is not.
bool HeldByAWriter(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A lock of our own would be taken at once; let it go again.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace

std::string FolderWithoutSafeNaming() {
    std::lock_guard lock(unsafeNamingMutex);
    return unsafeNamingFolder;
}

Result<PreparedFile::Look> PreparedFile::LookAtTarget(bool devices) const {
    Look look;
    struct stat info {};
    if (::lstat(shownPath_.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            return Result<Look>::Failed(Reason(errno));
        }
        return look;  // missing
    }
    if (S_ISLNK(info.st_mode)) {
        if (::stat(shownPath_.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return Result<Look>::Failed(Reason(errno));
            }
            look.kind = Look::Kind::kBrokenLink;
            return look;
        }
        look.destination = ResolveLinks(fs::path(shownPath_)).string();
    }
    if (S_ISDIR(info.st_mode)) {
        look.kind = Look::Kind::kFolder;
    } else if (S_ISCHR(info.st_mode) && devices) {
        look.kind = Look::Kind::kDevice;
    } else if (!S_ISREG(info.st_mode)) {
        look.kind = Look::Kind::kOther;
        look.what = WhatItIs(info.st_mode);
    } else {
        look.kind = Look::Kind::kRegular;
        const std::string& file = look.destination.empty() ? shownPath_ : look.destination;
        look.size = static_cast<std::uint64_t>(info.st_size);
        look.device = info.st_dev;
        look.inode = info.st_ino;
        look.mode = info.st_mode & 07777;
        look.owner = info.st_uid;
        look.group = info.st_gid;
        // The owner's bits decide for the owner, and root may write anything
        // that has a write bit at all; only for others must the system be
        // asked.
        const uid_t user = ::geteuid();
        look.readOnly = (info.st_mode & 0222) == 0 ||
                        (user != 0 && (user == info.st_uid ? (info.st_mode & S_IWUSR) == 0
                                                           : ::access(file.c_str(), W_OK) != 0));
        look.heldByAWriter = info.st_size == 0 && HeldByAWriter(file);
    }
    return look;
}

Status PreparedFile::OpenReplacement(const Look& look) {
    const bool exists = look.kind == Look::Kind::kRegular;
    mode_ = exists ? look.mode : CreationMode();
    if (!exists && Calls().unnamedFiles) {
        // A file with no name yet, given its name once complete: nothing
        // half-written can ever be seen under the target's name.
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode_));
        if (fd_ >= 0) {
            kind_ = Kind::kUnnamed;
            return {};
        }
    }
    fd_ = CreateTemporary(folder_, NameOf(target_), mode_, temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        return Status::Failed(CreationFailure(errno));
    }
    kind_ = Kind::kNamedTemporary;
    if (exists) {
        // The replaced file keeps its owner, group and mode, as in an editor:
        // the owner where the system allows it (root, or a group the user is
        // in), then the mode, since a change of owner clears set-id bits.
        if (look.owner != ::geteuid() || look.group != ::getegid()) {
            if (::fchown(fd_, look.owner, look.group) != 0) {
                // Not allowed: the file becomes the user's, as an editor's
                // would.
            }
        }
        (void)::fchmod(fd_, static_cast<mode_t>(mode_));
    }
    return {};
}

Status PreparedFile::OpenStream(int descriptor) {
    // A copy of the descriptor, so the file's close leaves the stream open.
    fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
        return Status::Failed(Failure(Reason(errno)));
    }
    kind_ = Kind::kInPlace;
    folder_.clear();
    return {};
}

Status PreparedFile::OpenInPlace() {
    // Without blocking, in case something else took the device's place.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISCHR(info.st_mode)) {
        const int reason = fd_ < 0 ? errno : EINVAL;
        Discard();
        return Status::Failed(
            Failure(reason == EINVAL ? std::string("it is not a device") : Reason(reason)));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    kind_ = Kind::kInPlace;
    folder_ = FolderOf(target_);
    return {};
}

int PreparedFile::LookAtFolder(bool& isFolder) const {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) != 0) {
        return errno;
    }
    isFolder = S_ISDIR(info.st_mode);
    return 0;
}

int PreparedFile::WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno != EINTR) {
            return errno;
        }
        bytes.remove_prefix(n < 0 ? 0 : static_cast<std::size_t>(n));
    }
    return 0;
}

int PreparedFile::FlushBytes() {
    return Calls().fsync(fd_) == 0 ? 0 : errno;
}

int PreparedFile::CloseFile() {
    const int closed = ::close(std::exchange(fd_, -1));
    return closed == 0 ? 0 : errno;
}

bool PreparedFile::TargetIsAFile() const {
    struct stat info {};
    return ::stat(target_.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Status PreparedFile::CommitUnnamed() {
    int reason = LinkUnnamed(fd_, target_) == 0 ? 0 : errno;
    if (reason == 0) {
        (void)CloseFile();
        kind_ = Kind::kNone;
        return {};
    }
    if (reason == EEXIST && existing_ == ExistingTarget::kReplace) {
        // Something took the name meanwhile, and is to be replaced: the file
        // takes a temporary name beside it, then is renamed over it as any
        // other file would be.
        const int fd = fd_;
        const auto link = [fd](const std::string& path) {
            return LinkUnnamed(fd, path) == 0 ? fd : -1;
        };
        if (MakeTemporary(folder_, NameOf(target_), link, temporary_) >= 0) {
            return RenameOverTarget();
        }
        reason = errno;
        temporary_.clear();
        Discard();
        return Status::Failed(Failure(Reason(reason)));
    }
    Discard();
    // Under a keeping option, what someone made meanwhile is theirs.
    return reason == EEXIST ? KeepWhatAppeared() : Status::Failed(Failure(Reason(reason)));
}

PreparedFile::Emptiness PreparedFile::HoldIfStillEmpty(int& held) {
    // Held locked from this look to the rename, so a run that looks
    // meanwhile leaves it to this one.
    held = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (held < 0 && errno == ENOENT) {
        return Emptiness::kGone;
    }
    struct stat now {};
    if (held >= 0 && ::fstat(held, &now) == 0 && S_ISREG(now.st_mode) &&
        static_cast<std::uint64_t>(now.st_size) == emptySize_ && now.st_dev == emptyDevice_ &&
        now.st_ino == emptyInode_ && ::flock(held, LOCK_EX | LOCK_NB) == 0) {
        return Emptiness::kStillEmpty;
    }
    ReleaseHold(std::exchange(held, -1));
    return Emptiness::kChanged;
}

void PreparedFile::ReleaseHold(int held) {
    if (held >= 0) {
        ::close(held);  // and with it the lock
    }
}

int PreparedFile::NameTemporary(bool replacing) {
    const FileSystemCalls& calls = Calls();
    if (replacing) {
        return calls.rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno;
    }
    // A link, unlike a rename, never takes the place of a file someone made
    // meanwhile.
    if (calls.linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), 0) == 0) {
        // The file stays, under the target's name. Closed first: the spare
        // name needs no lock now, and FUSE file systems keep a file removed
        // while open under a hidden name of their own until it is closed.
        (void)CloseFile();
        RemoveTemporary(temporary_);
        temporary_.clear();
        return 0;
    }
    if (!LinksUnsupported(errno)) {
        return errno;
    }
    // Without hard links, a rename that refuses to replace does the same.
    if (calls.renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                        RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (!NoReplaceUnsupported(errno)) {
        return errno;
    }
    // Neither: the name is claimed with an empty file that only a file made
    // by nobody else can take, then ours replaces the claim. Another
    // program's file is never replaced, and another run sees the claim locked
    // and leaves it alone; an interrupt removes it, and at worst a power cut
    // or a kill leaves it empty, which a later batch writes.
    NoteFolderWithoutSafeNaming(folder_);
    const int claim = CreateClaim(target_, mode_);
    if (claim < 0) {
        return errno;
    }
    const bool renamed = RenameOverClaim(temporary_, target_) == 0;
    const int reason = errno;
    ::close(claim);      // its lock goes with it
    temporary_.clear();  // renamed, or removed with the claim
    return renamed ? 0 : reason;
}

}  // namespace cantrel
