#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/song_conversion.h"

namespace cantrel {

struct BatchOptions {
    std::vector<std::string> paths;  // KAS files and folders
    bool lrc = false;
    bool snc = false;
    std::optional<std::string> outDir;
    bool overwrite = false;
    std::optional<double> offset;
};

struct BatchPlan {
    std::vector<ConversionRequest> songs;  // in a stable order: by path
    // Songs that cannot even be tried (a path that does not exist, two songs
    // that would write the same file), already reported.
    std::vector<SongReport> refused;
};

// Finds the songs: each path is a KAS file or a folder searched recursively
// for files whose extension is "kas" in any case. Each song's outputs go
// beside it, or under the output folder with the same relative folders.
BatchPlan PlanBatch(const BatchOptions& options);

}  // namespace cantrel
