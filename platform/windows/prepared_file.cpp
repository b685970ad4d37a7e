#include "platform/prepared_file.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_system_calls.h"
#include "platform/path_text.h"
#include "platform/temporary_files.h"
#include "platform/windows/wide_text.h"

namespace cantrel {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

std::string WindowsReason(DWORD error) {
    return Reason(ErrnoFromWindows(error));
}

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Which file a path names now: its volume's serial number and its index on
// the volume, with its size and attributes.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    DWORD attributes = 0;
};

bool IdentityOf(const std::string& path, Identity& identity, DWORD& error) {
    const HANDLE file = CreateFileW(WidePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info);
    error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    identity.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    identity.attributes = info.dwFileAttributes;
    return ok;
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The file a symbolic link (or other reparse point) finally leads to, as
// the system resolves it; the path itself when it leads nowhere.
std::string FinalPath(const std::string& path) {
    const HANDLE file = CreateFileW(WidePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::wstring final(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED);
    CloseHandle(file);
    if (n == 0 || n >= final.size()) {
        return path;
    }
    final.resize(n);
    return Utf8(final);
}

bool WriteAll(HANDLE file, std::string_view bytes, DWORD& error) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            error = GetLastError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// A device the user may name as an output: NUL or a console.
bool IsCharacterDevice(const std::string& path) {
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool device = GetFileType(file) == FILE_TYPE_CHAR;
    CloseHandle(file);
    return device;
}

// A file being renamed must not be open; its bytes were flushed before.
void CloseBeforeRename(int& fd) {
    if (fd >= 0) {
        _close(fd);
        fd = -1;
    }
}

}  // namespace

// Every Windows file system renames without replacing (MoveFileExW without
// MOVEFILE_REPLACE_EXISTING), so no folder ever needs the empty claim.
std::string FolderWithoutSafeNaming() {
    return {};
}

void PreparedFile::Discard() {
    // The temporary was opened to allow deletion: its name goes now, the
    // file when it is closed.
    if (!temporary_.empty()) {
        RemoveTemporary(temporary_);
        temporary_.clear();
    }
    if (fd_ >= 0) {
        _close(fd_);
        fd_ = -1;
    }
    kind_ = Kind::kNone;
}

Result<PreparedFile::Look> PreparedFile::LookAtTarget(bool devices) const {
    Look look;
    if (devices && IsCharacterDevice(shownPath_)) {
        look.kind = Look::Kind::kDevice;
        return look;
    }
    Identity info;
    DWORD lookError = ERROR_SUCCESS;
    if (!IdentityOf(shownPath_, info, lookError)) {
        if (!IsMissing(lookError)) {
            return Result<Look>::Failed(WindowsReason(lookError));
        }
        return look;  // missing
    }
    if ((info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        look.destination = FinalPath(shownPath_);
    }
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        look.kind = Look::Kind::kFolder;
    } else if ((info.attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        look.kind = Look::Kind::kOther;
        look.what = "a device";
    } else {
        look.kind = Look::Kind::kRegular;
        look.size = info.size;
        look.device = info.volume;
        look.inode = info.index;
        look.readOnly = (info.attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
    return look;
}

// The temporary gets the folder's default security, as a new file would.
Status PreparedFile::OpenReplacement(const Look& /*look*/) {
    fd_ = CreateTemporary(folder_, NameOf(target_), 0, temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        return Status::Failed(CreationFailure(errno));
    }
    kind_ = Kind::kNamedTemporary;
    return {};
}

Status PreparedFile::OpenInPlace() {
    const HANDLE file =
        CreateFileW(Wide(target_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Status::Failed(Failure(WindowsReason(GetLastError())));
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd_ < 0) {
        CloseHandle(file);
        return Status::Failed(Failure(Reason(EMFILE)));
    }
    kind_ = Kind::kInPlace;
    folder_ = FolderOf(target_);
    return {};
}

std::string PreparedFile::CreationFailure(int reason) const {
    const DWORD attributes = GetFileAttributesW(WidePath(folder_).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return IsMissing(error) ? Failure("the folder " + Quoted(folder_) + " does not exist")
                                : Failure(WindowsReason(error));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Failure(Quoted(folder_) + " is not a folder");
    }
    return Failure(Reason(reason));
}

Status PreparedFile::Append(std::string_view bytes) {
    DWORD writeError = ERROR_INVALID_HANDLE;
    if (fd_ < 0 || !WriteAll(HandleOf(fd_), bytes, writeError)) {
        Discard();
        return Status::Failed(Failure(WindowsReason(writeError)));
    }
    return {};
}

Status PreparedFile::CloseInPlace() {
    _close(fd_);
    fd_ = -1;
    return {};
}

Status PreparedFile::FlushBytes() {
    if (!Calls().flushFile(HandleOf(fd_))) {
        return Status::Failed(WindowsReason(GetLastError()));
    }
    return {};
}

bool PreparedFile::TargetIsAFile() const {
    const DWORD attributes = GetFileAttributesW(WidePath(target_).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

Status PreparedFile::CommitUnnamed() {
    return CommitNamed();  // Windows has no files without a name
}

Status PreparedFile::ReplaceIfStillEmpty() {
    CloseBeforeRename(fd_);
    // The empty file may have been filled in by hand while this one was
    // written: then it is kept. Checked right before the rename.
    Identity now;
    DWORD lookError = ERROR_SUCCESS;
    if (!IdentityOf(target_, now, lookError)) {
        if (IsMissing(lookError)) {
            return NameWithoutReplacing();
        }
        Discard();
        return Status::Failed(Failure(WindowsReason(lookError)));
    }
    if ((now.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || now.size != 0 ||
        now.volume != emptyDevice_ || now.index != emptyInode_) {
        Discard();
        return KeepWhatAppeared();
    }
    return RenameOverTarget();
}

Status PreparedFile::RenameOverTarget() {
    CloseBeforeRename(fd_);
    // Atomic on the file systems Windows writes to: the target holds either
    // its old bytes or all of the new ones, and write-through returns only
    // once the new name is on the disk.
    if (!MoveFileExW(WidePath(temporary_).c_str(), WidePath(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD reason = GetLastError();
        Discard();
        return Status::Failed(Failure(WindowsReason(reason)));
    }
    return Renamed();
}

Status PreparedFile::NameWithoutReplacing() {
    CloseBeforeRename(fd_);
    // Without MOVEFILE_REPLACE_EXISTING the rename fails, and leaves it be,
    // when anything has taken the target's name meanwhile.
    if (MoveFileExW(WidePath(temporary_).c_str(), WidePath(target_).c_str(),
                    MOVEFILE_WRITE_THROUGH)) {
        return Renamed();
    }
    const DWORD reason = GetLastError();
    Discard();
    if (reason == ERROR_ALREADY_EXISTS || reason == ERROR_FILE_EXISTS) {
        return KeepWhatAppeared();
    }
    return Status::Failed(Failure(WindowsReason(reason)));
}

}  // namespace cantrel
