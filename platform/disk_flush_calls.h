#pragma once

#include <string>

// What flushing outputs to the disk asks of each system; the rules of what
// is flushed when, and the sentences for the user, are in
// disk_flush_shared.cpp. Failures give an errno value.
namespace cantrel::flush_calls {

// Which file system `folder` lies on, as a key that tells them apart.
bool FileSystemKey(const std::string& folder, unsigned long& key, int& reason);

// Whether this system lets a program flush a whole file system. Windows
// does not (that takes an administrator's handle on the volume): there every
// file is flushed as it is written, and the calls below are never made.
#ifdef _WIN32
inline constexpr bool kFlushesFileSystems = false;
#else
inline constexpr bool kFlushesFileSystems = true;
#endif

// Opens what flushes `folder`'s file system whole later, and says whether
// it can (`whole`); where it cannot, every file there is flushed as it is
// written.
bool OpenFileSystem(const std::string& folder, int& handle, bool& whole, int& reason);
void CloseFileSystem(int handle);
bool FlushFileSystem(int handle, int& reason);

// Puts the entries of `folder` (the names just given in it) on the disk.
bool FlushFolderEntries(const std::string& folder, int& reason);

}  // namespace cantrel::flush_calls
