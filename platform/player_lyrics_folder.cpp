#include "platform/player_lyrics_folder.h"

#include <cstdint>
#include <vector>

#include "platform/unicode_text.h"

namespace cantrel {

namespace {

constexpr std::size_t kProgramPartLength = 14;

// Where each character starts. A byte that is not part of valid UTF-8 counts
// as a character of its own, so no byte of the command is lost or changed.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        NextUtf8Character(text, i);
    }
    return starts;
}

}  // namespace

std::optional<std::string> PlayerLyricsFolder(RegistryReader& registry) {
    std::string command = RegValueAsText(
        GetRegValue(registry, RegRoot::kClassesRoot, "elkas\\shell\\open\\command", ""));
    std::vector<std::size_t> starts = CharacterStarts(command);
    if (starts.size() < kProgramPartLength) {
        return std::nullopt;
    }
    return command.substr(0, starts[starts.size() - kProgramPartLength]) + "lyrics\\";
}

}  // namespace cantrel
