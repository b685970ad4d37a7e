#pragma once

#ifndef _WIN32
struct statfs;
#endif

namespace cantrel {

// The few system calls that decide whether an output is named safely and
// reaches the disk. They go through this table so that tests can play a disk
// that fails to flush, or a file system without hard links, and see how the
// program meets it; the program itself never changes them.
#ifdef _WIN32
struct FileSystemCalls {
    // FlushFileBuffers on a file's handle: nonzero once flushed, else zero
    // with the reason in GetLastError().
    int (*flushFile)(void* handle);
};
#else
struct FileSystemCalls {
    int (*syncfs)(int fd);
    int (*fsync)(int fd);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags);
    int (*rename)(const char* from, const char* to);
    // Which file system a folder is on, and so how it is flushed.
    int (*fstatfs)(int fd, struct statfs* info);
    // Whether files with no name yet (O_TMPFILE) may be tried at all.
    bool unnamedFiles;
};
#endif

const FileSystemCalls& Calls();

// The real calls, for a test to start from.
FileSystemCalls RealFileSystemCalls();

// For tests only: swaps the table, returns the one it replaces. Not safe while
// files are being written.
FileSystemCalls ReplaceFileSystemCallsForTesting(const FileSystemCalls& calls);

}  // namespace cantrel
