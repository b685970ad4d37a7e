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
std::optional<std::string> PlayerLyricsFolder(RegistryReader& registry);

// Where the open dialog should start: the player's lyrics folder on this
// machine. Nothing when the player is not installed or its folder does not
// exist, and the dialog then starts wherever the system's default is. On
// Windows the folder comes from the registry itself; elsewhere the player
// runs under Wine, and the folder is found through the prefix chosen as Wine
// would choose it ($WINEPREFIX, else ~/.wine).
std::optional<std::filesystem::path> PlayerLyricsStartFolder();

#ifndef _WIN32
// The same through a given Wine prefix's registry and drives.
std::optional<std::filesystem::path> PlayerLyricsStartFolder(
    const std::filesystem::path& winePrefix);
#endif

}  // namespace cantrel
