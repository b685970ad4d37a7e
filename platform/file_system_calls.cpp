/*
 * Keeps one table of system calls for the whole process, filled with the real ones at first use
 * and handed out by reference.
 */
#include "platform/file_system_calls.h"

namespace cantrel {

namespace {

FileSystemCalls& Table() {
    static FileSystemCalls calls = RealFileSystemCalls();
    return calls;
}

}  // namespace

const FileSystemCalls& Calls() {
    return Table();
}

FileSystemCalls ReplaceFileSystemCallsForTesting(const FileSystemCalls& calls) {
    FileSystemCalls previous = Table();
    Table() = calls;
    return previous;
}

}  // namespace cantrel
