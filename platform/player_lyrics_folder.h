#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace cantrel {

// The folder the player keeps its lyrics in, as a Windows path ending in "\".
// The player registers itself as the handler of its songs, and its lyrics
// folder sits beside its program: the registered command with its last 14
// characters (the program's file name and "%1") replaced by "lyrics\".
// Characters, not bytes, so a non-ASCII program name cuts in the right place.
// Nothing when no command is registered or it is shorter than 14 characters.
std::optional<std::string> PlayerLyricsFolder(RegistryApi& registry);

// Where the open dialog should start: the player's lyrics folder on this
// machine, found through the Wine prefix's registry and drives. Nothing when
// the player is not installed there or its folder does not exist, and the
// dialog then starts wherever the system's default is.
std::optional<std::filesystem::path> PlayerLyricsStartFolder(
    const std::filesystem::path& winePrefix);
// The same, in the prefix chosen as Wine would choose it ($WINEPREFIX, else
// ~/.wine).
std::optional<std::filesystem::path> PlayerLyricsStartFolder();

}  // namespace cantrel
