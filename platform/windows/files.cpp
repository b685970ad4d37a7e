/*
 * Reads whole files into memory under a size limit, and tells whether a path names a file and
 * whether two paths name the same one. Reading starts with OpenForReading, whose kind decides the
 * rest: a regular file has its size checked first and gets a buffer of that size, while a pipe or
 * device is read to its end with the limit checked on the way. The reading helpers report
 * errno-style numbers, which the public functions turn into one "Cannot read" sentence.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstring>

#include "platform/path_text.h"
#include "platform/windows/open_file.h"
#include "platform/windows/wide_text.h"

namespace cantrel {

namespace {

std::string CannotRead(const std::string& path, const std::string& reason) {
    return "Cannot read " + Quoted(path) + ": " + reason + ".";
}

std::string TooLarge(const std::string& path, std::uint64_t size, std::uint64_t maxBytes) {
    return CannotRead(path, DescribeTooLarge(size, maxBytes));
}

// Reads until the end or `limit` bytes, whichever comes first; a pipe or
// device has no size to go by.
bool ReadToEnd(HANDLE file, std::string& bytes, std::uint64_t limit, int& reason) {
    bytes.clear();
    std::size_t filled = 0;
    for (;;) {
        // Tested before each read, so exactly `limit` bytes pass and one more fails. By then the
        // buffer may already hold more than the limit.
        if (filled > limit) {
            reason = EFBIG;
            return false;
        }
        // Each read gets at least 32 KiB of room: after 40000 bytes in the first 65536, only 25536
        // are left, so the buffer grows to 131072.
        if (bytes.size() - filled < (1 << 15)) {
            bytes.resize(bytes.size() + (1 << 16));
        }
        DWORD n = 0;
        if (!ReadFile(file, bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled), &n,
                      nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
                break;  // the writer closed its end
            }
            reason = ErrnoFromWindows(error);
            return false;
        }
        if (n == 0) {
            break;
        }
        filled += n;
    }
    bytes.resize(filled);
    return true;
}

// Reads no more than the `size` seen at opening: bytes appended later are left out, and a file
// that shrank gives fewer bytes and still succeeds.
bool ReadKnownSize(HANDLE file, std::uint64_t size, std::string& bytes, int& reason) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // ReadFile counts in 32 bits, so a 3 GiB file takes at least three reads of up to 1 GiB.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file, bytes.data() + filled, chunk, &n, nullptr)) {
            reason = ErrnoFromWindows(GetLastError());
            return false;
        }
        if (n == 0) {
            break;  // the file shrank
        }
        filled += n;
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

// Compares volume and file index rather than spelling, so two hard links to one file match. False
// when either path cannot be opened, even if both are spelled alike.
bool IsSameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION info[2]{};
    const std::string* paths[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        OpenFile file = OpenForReading(*paths[k]);
        if (!file || !GetFileInformationByHandle(file.handle, &info[k])) {
            return false;
        }
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

bool IsExistingFile(const std::string& path) {
    if (path.empty() || NameOf(path).empty() || NameOf(path)[0] == '.') {
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    return GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

// Absence is an answer here, not a failure: a missing file, a folder, a pipe or a name starting
// with a dot gives kMissing and leaves `bytes` alone. After a failed read `bytes` holds nothing
// usable.
Result<ExistingFileRead> ReadExistingFile(const std::string& path, std::string& bytes,
                                          std::uint64_t maxBytes) {
    using Read = Result<ExistingFileRead>;
    if (path.empty() || NameOf(path).empty() || NameOf(path)[0] == '.') {
        return ExistingFileRead::kMissing;
    }
    OpenFile file = OpenForReading(path);
    if (!file) {
        if (file.error == ENOENT || file.kind == FileKind::kFolder) {
            return ExistingFileRead::kMissing;
        }
        return Read::Failed(CannotRead(path, std::strerror(file.error)));
    }
    if (file.kind != FileKind::kRegular) {
        return ExistingFileRead::kMissing;
    }
    if (file.size > maxBytes) {
        return Read::Failed(TooLarge(path, file.size, maxBytes));
    }
    int reason = 0;
    if (!ReadKnownSize(file.handle, file.size, bytes, reason)) {
        return Read::Failed(CannotRead(path, std::strerror(reason)));
    }
    return ExistingFileRead::kRead;
}

Result<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
    using Read = Result<std::string>;
    OpenFile file = OpenForReading(path);
    // Asked before the handle is tested, because a folder that could not be opened also carries an
    // error, which would hide the clearer reason.
    if (file.kind == FileKind::kFolder) {
        return Read::Failed(CannotRead(path, "it is a folder"));
    }
    if (!file) {
        return Read::Failed(CannotRead(path, std::strerror(file.error)));
    }
    if (file.kind == FileKind::kRegular && file.size > maxBytes) {
        return Read::Failed(TooLarge(path, file.size, maxBytes));
    }
    int reason = 0;
    std::string bytes;
    const bool ok = file.kind == FileKind::kRegular
                        ? ReadKnownSize(file.handle, file.size, bytes, reason)
                        : ReadToEnd(file.handle, bytes, maxBytes, reason);
    if (!ok) {
        return Read::Failed(CannotRead(path, std::strerror(reason)));
    }
    return Read(std::move(bytes));
}

}  // namespace cantrel
