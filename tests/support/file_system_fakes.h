#pragma once

#include <cerrno>

// Stand-ins for the file-system calls a test puts in the call table, to play
// a disk that refuses to flush or a file system without hard links or a
// rename that never replaces.
namespace cantrel::testing {

inline int FailWithEio(int) {
    errno = EIO;
    return -1;
}

// What a FUSE file system without link says.
inline int NoHardLinks(int, const char*, int, const char*, int) {
    errno = ENOSYS;
    return -1;
}

// What a file system says to a rename flag it does not know.
inline int NoRenameFlags(int, const char*, int, const char*, unsigned) {
    errno = EINVAL;
    return -1;
}

}  // namespace cantrel::testing
