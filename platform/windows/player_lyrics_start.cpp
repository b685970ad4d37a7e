#include <windows.h>

#include "platform/player_lyrics_folder.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_registry.h"

namespace cantrel {

// On Windows the player's registration is read from the registry itself and
// its folder is a folder of this machine as it stands.
std::optional<std::filesystem::path> PlayerLyricsStartFolder() {
    WindowsRegistry registry;
    const std::optional<std::string> folder = PlayerLyricsFolder(registry);
    if (!folder) {
        return std::nullopt;
    }
    const std::wstring wide = Wide(*folder);
    const DWORD attributes = GetFileAttributesW(WidePath(*folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return std::filesystem::path(wide);
}

}  // namespace cantrel
