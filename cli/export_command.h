#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>

namespace cantrel {

struct CommonOptions;

// `lrc INPUT [-o OUT]` and `snc INPUT [-o OUT]`, with the clean-up options.
void AddExportCommands(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                       std::ostream& out, std::ostream& err);

}  // namespace cantrel
