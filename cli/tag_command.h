#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>

namespace cantrel {

struct CommonOptions;

// `tag SONG.KAS [--json]`: prints the tagged lyrics, or everything the window
// would show as one JSON object.
void AddTagCommand(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                   std::ostream& out, std::ostream& err);

}  // namespace cantrel
