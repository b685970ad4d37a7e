#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace cantrel {

// The program holds text and paths as UTF-8; Windows takes them as UTF-16
// through its wide ("W") calls, which is the only way every name a folder
// can hold reaches the file system intact.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A path for the wide file calls. Short paths are passed as they are, so
// relative paths and device names (NUL, CON) keep their meaning. A path too
// long for the classic limit of 260 characters is made absolute and given
// the "\\?\" prefix (or "\\?\UNC\" for a share), which lifts the limit to
// 32767 characters; such a path takes no "/", "." or "..", so the system
// resolves those first.
std::wstring WidePath(const std::string& path);

// The C library's error number for a Windows error code, so messages read
// as on every other system ("No such file or directory", "Permission
// denied") and callers that test for ENOENT or EEXIST work unchanged.
int ErrnoFromWindows(DWORD error);

}  // namespace cantrel
