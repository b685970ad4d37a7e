/*
 * Opens a regular file as a C library descriptor and reads from it at given offsets without
 * seeking. Once opening succeeds the descriptor owns the Windows handle, so CloseRegularFile ends
 * both, and ReadFileAt only borrows the handle.
 */
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/file_reading.h"
#include "platform/windows/open_file.h"

namespace cantrel {

OpenedForReading OpenRegularFile(const std::string& path, int& fd, std::uint64_t& size,
                                 int& reason) {
    OpenFile file = OpenForReading(path);
    if (file.kind == FileKind::kFolder) {
        return OpenedForReading::kFolder;
    }
    if (!file) {
        reason = file.error;
        return OpenedForReading::kFailed;
    }
    if (file.kind != FileKind::kRegular) {
        return OpenedForReading::kNotAFile;
    }
    // A C library descriptor, as on every system; the handle stays
    // reachable through it for the reads.
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        reason = EMFILE;
        return OpenedForReading::kFailed;
    }
    size = file.size;
    // Done only once the descriptor exists: without it the destructor of `file` would close the
    // handle the descriptor now owns.
    file.Release();
    return OpenedForReading::kOpened;
}

void CloseRegularFile(int fd) {
    _close(fd);
}

std::int64_t ReadFileAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000002 becomes Offset 2 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(file, buffer, wanted, &n, &at)) {
        // Starting at or past the end gives 0, which keeps -1 for real failures.
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return n;
}

}  // namespace cantrel
