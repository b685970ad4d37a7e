/*
 * Turns the paths of a command line into conversion requests, without converting anything. A first
 * pass collects songs, walking folders and reporting paths that do not exist; a second drops
 * repeats, works out each song's output names and refuses a song whose output an earlier one has
 * claimed. Songs keep the order of the paths given, sorted within each folder, and that order
 * decides who wins a clash.
 */
#include "cli/batch_plan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "document/lyrics_text.h"

namespace cantrel {

namespace fs = std::filesystem;

namespace {

// A file named just ".kas" has no extension by the filesystem library's rules, so it does not
// count. The lambda takes an unsigned char because tolower is undefined for negative values.
bool HasKasExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".kas";
}

struct FoundSong {
    fs::path kas;
    fs::path relative;  // below the path it was found under
};

std::string OutputFor(const FoundSong& song, const std::optional<std::string>& outDir,
                      const char* extension) {
    // With an output folder "out", a song found as "a/b.kas" below its folder is named from
    // "out/a/b.kas"; without one, from its own path.
    const fs::path base = outDir ? fs::path(*outDir) / song.relative : song.kas;
    return ProposedExportName(base.string(), extension);
}

}  // namespace

BatchPlan PlanBatch(const BatchOptions& options) {
    BatchPlan plan;
    std::vector<FoundSong> found;
    for (const std::string& path : options.paths) {
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        if (fs::is_directory(status)) {
            std::vector<FoundSong> inFolder;
            auto it = fs::recursive_directory_iterator(
                path, fs::directory_options::skip_permission_denied, ec);
            for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (HasKasExtension(it->path()) && it->is_regular_file(ec)) {
                    inFolder.push_back({it->path(), it->path().lexically_relative(path)});
                }
            }
            // Directory iteration has no specified order, so sorting keeps the plan the same from
            // run to run.
            std::sort(inFolder.begin(), inFolder.end(),
                      [](const FoundSong& a, const FoundSong& b) { return a.kas < b.kas; });
            found.insert(found.end(), inFolder.begin(), inFolder.end());
        } else if (fs::exists(status)) {
            // A file named outright is taken whatever its extension, and only its file name is
            // carried below an output folder.
            found.push_back({fs::path(path), fs::path(path).filename()});
        } else {
            SongReport missing;
            missing.kasPath = path;
            missing.outcome = SongOutcome::kUnreadable;
            missing.message = "Cannot read the karaoke file \"" + path + "\": it does not exist.";
            plan.refused.push_back(std::move(missing));
        }
    }

    const bool lrc = options.lrc || !options.snc;  // LRC unless only SNC was asked for
    std::map<std::string, std::string> claimedBy;  // output -> the song that writes it
    std::set<std::string> seen;
    for (const FoundSong& song : found) {
        // The comparison is on normalised text, so "a/./b.kas" repeats "a/b.kas"; the request
        // keeps the spelling first given.
        if (!seen.insert(song.kas.lexically_normal().string()).second) {
            continue;  // named twice on the command line
        }
        ConversionRequest request;
        request.kasPath = song.kas.string();
        request.overwrite = options.overwrite;
        request.offsetSeconds = options.offset;
        if (lrc) {
            request.outputs.emplace_back(ExportFormat::kLrc,
                                         OutputFor(song, options.outDir, "lrc"));
        }
        if (options.snc) {
            request.outputs.emplace_back(ExportFormat::kSnc,
                                         OutputFor(song, options.outDir, "snc"));
        }
        std::string clash;
        for (const auto& output : request.outputs) {
            // A failed emplace leaves the first claimant in place. For example, "x/a.kas" and
            // "y/a.kas" named as files with one output folder both lead to the same name, so the
            // second is refused.
            auto [it, fresh] = claimedBy.emplace(output.second, request.kasPath);
            if (!fresh) {
                clash = it->second;
            }
        }
        if (!clash.empty()) {
            SongReport refused;
            refused.kasPath = request.kasPath;
            refused.outcome = SongOutcome::kWriteFailed;
            refused.message = "Its output would replace the one of \"" + clash + "\".";
            plan.refused.push_back(std::move(refused));
            continue;
        }
        plan.songs.push_back(std::move(request));
    }
    return plan;
}

}  // namespace cantrel
