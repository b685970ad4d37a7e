#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/file_reading.h"
#include "platform/kas_file_source.h"
#include "platform/windows/open_file.h"

namespace cantrel {

std::unique_ptr<KasFileSource> KasFileSource::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "No karaoke file is open.";
        return nullptr;
    }
    const std::string quoted = "Cannot read the karaoke file \"" + path + "\": ";
    OpenFile file = OpenForReading(path);
    if (file.kind == FileKind::kFolder) {
        error = quoted + "it is a folder.";
        return nullptr;
    }
    if (!file) {
        error = CannotReadKas(path, file.error);
        return nullptr;
    }
    if (file.kind != FileKind::kRegular) {
        error = quoted + "it is not a normal file.";
        return nullptr;
    }
    // The source keeps a C library descriptor, as on every system; the
    // handle stays reachable through it for the reads below.
    const std::uint64_t size = file.size;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = CannotReadKas(path, EMFILE);
        return nullptr;
    }
    file.Release();
    return std::unique_ptr<KasFileSource>(new KasFileSource(fd, size));
}

KasFileSource::~KasFileSource() {
    if (fd_ >= 0) {
        _close(fd_);
    }
}

std::int64_t ReadFileAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(file, buffer, wanted, &n, &at)) {
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return n;
}

}  // namespace cantrel
