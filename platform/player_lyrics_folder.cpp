#include "platform/player_lyrics_folder.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

#include "platform/wine_paths.h"
#include "platform/wine_registry.h"

namespace cantrel {

namespace {

constexpr std::size_t kProgramPartLength = 14;

// Where each character starts. A byte that is not part of valid UTF-8 counts
// as a character of its own, so no byte of the command is lost or changed.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t i = 0; i < length;) {
        starts.push_back(static_cast<std::size_t>(i));
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        (void)c;
    }
    return starts;
}

}  // namespace

std::optional<std::string> PlayerLyricsFolder(RegistryApi& registry) {
    std::string command =
        RegValueAsText(GetRegValue(registry, kHkeyClassesRoot, "elkas\\shell\\open\\command", ""));
    std::vector<std::size_t> starts = CharacterStarts(command);
    if (starts.size() < kProgramPartLength) {
        return std::nullopt;
    }
    return command.substr(0, starts[starts.size() - kProgramPartLength]) + "lyrics\\";
}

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
