#include "platform/player_lyrics_folder.h"
#include "platform/wine_paths.h"
#include "platform/wine_registry.h"

namespace cantrel {

// Here the player runs under Wine: its registry and its drives are the
// prefix's files and folders.
std::optional<std::filesystem::path> PlayerLyricsStartFolder(
    const std::filesystem::path& winePrefix) {
    WineRegistry registry(winePrefix);
    std::optional<std::string> folder = PlayerLyricsFolder(registry);
    if (!folder) {
        return std::nullopt;
    }
    return MapWindowsFolder(winePrefix, *folder);
}

std::optional<std::filesystem::path> PlayerLyricsStartFolder() {
    std::optional<std::filesystem::path> prefix = WinePrefixFromEnvironment();
    if (!prefix) {
        return std::nullopt;
    }
    return PlayerLyricsStartFolder(*prefix);
}

}  // namespace cantrel
