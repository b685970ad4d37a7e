#include "platform/temporary_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_set>

#include "platform/path_text.h"
#include "platform/temporary_file_calls.h"
#include "platform/windows/wide_text.h"

namespace cantrel {

namespace {

// When this run began: a temporary written since then may be another run's
// that is still being written.
const FILETIME kRunStart = [] {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}();

}  // namespace

namespace temporary_calls {

// Removes `path` if it is a file nobody has open that was written before
// this run. A writer keeps its temporary open until it renames it, and an
// open asking to share nothing fails while any other handle is open: that
// is Windows' own lock.
bool RemoveIfStale(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool stale =
        GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        CompareFileTime(&info.ftLastWriteTime, &kRunStart) < 0;
    bool removed = false;
    if (stale) {
        // Deleted through the handle that holds it, so nothing can open it
        // in between.
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
    }
    CloseHandle(file);
    return removed;
}

std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = WidePath(JoinPath(folder, prefix) + "*");
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // The pattern also matches short 8.3 names; only the long name counts.
        std::string name = Utf8(found.cFileName);
        if (name.starts_with(prefix)) {
            names.push_back(std::move(name));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

int CreateHeldFile(const std::string& path, unsigned /*mode*/) {
    // CREATE_NEW never takes an existing name. Opened without sharing
    // writes: that is what tells another run the file is being written.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                    ? EEXIST
                    : ErrnoFromWindows(error);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        DeleteFileW(WidePath(path).c_str());
        errno = EMFILE;
    }
    return fd;
}

void RemoveName(const std::string& path) {
    DeleteFileW(WidePath(path).c_str());
}

}  // namespace temporary_calls

namespace {

using temporary_calls::Live;
using temporary_calls::LiveFiles;

BOOL WINAPI OnInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    LiveFiles& live = Live();
    // Kept locked: no temporary can be made after these are gone. The files
    // are open in other threads; they were opened to allow deletion, and go
    // when the process ends and closes them.
    live.mutex.lock();
    for (const std::string& path : live.paths) {
        DeleteFileW(WidePath(path).c_str());
    }
    constexpr char kNote[] = "Interrupted: the files being written were removed.\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kNote, sizeof kNote - 1, &written, nullptr);
    // The status Windows gives a program that Ctrl+C ended, so a calling
    // script sees that it was interrupted.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void RemoveTemporariesOnInterrupt() {
    // Windows calls the handler on a thread of its own, so no thread needs
    // to set anything aside for it.
    SetConsoleCtrlHandler(OnInterrupt, TRUE);
}

}  // namespace cantrel
