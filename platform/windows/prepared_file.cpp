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

std::string WindowsReason(DWORD error) {
    return std::strerror(ErrnoFromWindows(error));
}

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Which file a path names now: its volume's serial number and its index on
// the volume, with its size and attributes; for a symbolic link (or other
// reparse point), where it finally leads, as the system resolves it.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    DWORD attributes = 0;
    std::string destination;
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
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    identity.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    identity.attributes = info.dwFileAttributes;
    if (ok && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        std::wstring final(32768, L'\0');
        const DWORD n = GetFinalPathNameByHandleW(
            file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
        identity.destination = n == 0 || n >= final.size() ? path : Utf8(final.substr(0, n));
    }
    CloseHandle(file);
    return ok;
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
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

}  // namespace

// Every Windows file system renames without replacing (MoveFileExW without
// MOVEFILE_REPLACE_EXISTING), so no folder ever needs the empty claim.
std::string FolderWithoutSafeNaming() {
    return {};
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
    look.destination = info.destination;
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
        return Status::Failed(Failure(std::strerror(EMFILE)));
    }
    kind_ = Kind::kInPlace;
    folder_ = FolderOf(target_);
    return {};
}

int PreparedFile::LookAtFolder(bool& isFolder) const {
    const DWORD attributes = GetFileAttributesW(WidePath(folder_).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return ErrnoFromWindows(GetLastError());
    }
    isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return 0;
}

int PreparedFile::WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(HandleOf(fd_), bytes.data(), chunk, &written, nullptr)) {
            return ErrnoFromWindows(GetLastError());
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

int PreparedFile::FlushBytes() {
    return Calls().flushFile(HandleOf(fd_)) ? 0 : ErrnoFromWindows(GetLastError());
}

int PreparedFile::CloseFile() {
    _close(std::exchange(fd_, -1));
    return 0;
}

bool PreparedFile::TargetIsAFile() const {
    const DWORD attributes = GetFileAttributesW(WidePath(target_).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

Status PreparedFile::CommitUnnamed() {
    return CommitNamed();  // Windows has no files without a name
}

// Checked right before the rename: the empty file may have been filled in by
// hand while this one was written.
PreparedFile::Emptiness PreparedFile::HoldIfStillEmpty(int& /*held*/) {
    Identity now;
    DWORD lookError = ERROR_SUCCESS;
    if (!IdentityOf(target_, now, lookError)) {
        return IsMissing(lookError) ? Emptiness::kGone : Emptiness::kChanged;
    }
    const bool same = (now.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && now.size == emptySize_ &&
                      now.volume == emptyDevice_ && now.index == emptyInode_;
    return same ? Emptiness::kStillEmpty : Emptiness::kChanged;
}

void PreparedFile::ReleaseHold(int /*held*/) {}

int PreparedFile::NameTemporary(bool replacing) {
    // A file being renamed must not be open; its bytes were flushed before.
    if (fd_ >= 0) {
        (void)CloseFile();
    }
    // Atomic on the file systems Windows writes to: the target holds either
    // its old bytes or all of the new ones. Without MOVEFILE_REPLACE_EXISTING
    // the rename fails, and leaves it be, when anything has taken the
    // target's name meanwhile. Write-through returns only once the new name
    // is on the disk.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replacing ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(WidePath(temporary_).c_str(), WidePath(target_).c_str(), flags)) {
        return ErrnoFromWindows(GetLastError());
    }
    return 0;
}

}  // namespace cantrel
