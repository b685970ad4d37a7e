#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>

namespace cantrel {

struct CommonOptions;

// `convert PATH...`: whole libraries of karaoke files to LRC and SNC, in
// parallel, with a summary and an optional report.
void AddConvertCommand(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                       std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace cantrel
