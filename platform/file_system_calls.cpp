#include "platform/file_system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace cantrel {

namespace {

FileSystemCalls& Table() {
    static FileSystemCalls calls = RealFileSystemCalls();
    return calls;
}

}  // namespace

FileSystemCalls RealFileSystemCalls() {
    return {::syncfs, ::fsync, ::linkat, ::renameat2, ::rename, ::fstatfs, true};
}

const FileSystemCalls& Calls() {
    return Table();
}

FileSystemCalls ReplaceFileSystemCallsForTesting(const FileSystemCalls& calls) {
    FileSystemCalls previous = Table();
    Table() = calls;
    return previous;
}

}  // namespace cantrel
