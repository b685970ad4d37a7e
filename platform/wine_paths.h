#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace cantrel {

// Finds the folder on this machine that a Windows program in the Wine prefix
// would reach through `windowsPath`, such as C:\Program Files\Player\lyrics\.
// The drive letter (either case) is looked up among the prefix's dosdevices
// links (c: normally leads to ../drive_c, z: to /). Each name after it is
// taken as it is when that folder exists, else matched without regard to case
// among the folder's subfolders, since Windows ignores case and Linux does not.
// "\" and "/" both separate names; "." and ".." work as they do on Windows.
//
// The result starts at the link's target, so a dialog shows the real folder
// (~/.wine/drive_c/..., not ~/.wine/dosdevices/c:/...). There is none for a
// path without a drive letter, a drive without a link, or a path that leads
// to no existing folder.
std::optional<std::filesystem::path> MapWindowsFolder(const std::filesystem::path& winePrefix,
                                                      std::string_view windowsPath);

}  // namespace cantrel
