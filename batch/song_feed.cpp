#include "batch/song_feed.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "document/lyrics_text.h"
#include "platform/kas_file_source.h"
#include "platform/native_path.h"
#include "platform/path_text.h"
#include "platform/temporary_files.h"

namespace cantrel {

namespace fs = std::filesystem;

namespace {

// A folder's entries by name. What each is comes from the listing itself
// (no look at each file, except a link's destination): folders are entered
// (links to folders are not followed, so a loop cannot trap the walk), and
// normal files with the extension are songs. Only names are kept: paths are
// put together as needed, without the cost of taking them apart. A folder
// that cannot be read sets `error`.
std::vector<SongFeed::Entry> SortedEntries(const std::string& folder, std::error_code& error) {
    std::vector<SongFeed::Entry> entries;
    error.clear();
    for (auto it = fs::directory_iterator(PathFromUtf8(folder), error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = Utf8FromPath(it->path().filename());
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError) && !it->is_symlink(typeError);
        const bool isSong =
            !isFolder && ExtensionOf(name) == ".kas" && it->is_regular_file(typeError);
        entries.push_back({std::move(name), isFolder, isSong});
    }
    std::sort(entries.begin(), entries.end(),
              [](const SongFeed::Entry& a, const SongFeed::Entry& b) { return a.name < b.name; });
    return entries;
}

// `path` below `root`, for paths the walk made by adding names to `root`.
std::string BelowRoot(const std::string& root, const std::string& path) {
    if (path.compare(0, root.size(), root) != 0) {
        return Utf8FromPath(PathFromUtf8(path).lexically_relative(PathFromUtf8(root)));
    }
    std::size_t start = root.size();
    while (start < path.size() && path[start] == '/') {
        ++start;
    }
    return path.substr(start);
}

std::uint64_t Fingerprint(const std::string& text) {
    return std::hash<std::string>{}(text);
}

// The sorted names in `folder`: none at all when it does not exist (yet), and
// no answer when it exists but cannot be listed.
std::optional<std::vector<std::string>> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(folder), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) {
            return names;
        }
        return std::nullopt;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(Utf8FromPath(it->path().filename()));
    }
    if (ec) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

SongFeed::SongFeed(const BatchOptions& options) : options_(options) {}

bool SongFeed::NextFew(std::size_t most, std::vector<FedSong>& songs) {
    songs.clear();
    std::lock_guard lock(mutex_);
    while (songs.size() < most) {
        std::optional<FedSong> song = NextLocked();
        if (!song) {
            break;
        }
        songs.push_back(std::move(*song));
    }
    return !songs.empty();
}

SongReport FailedSong(const std::string& kasPath, SongOutcome outcome, std::string message) {
    SongReport song;
    song.kasPath = kasPath;
    song.outcome = outcome;
    song.message = std::move(message);
    return song;
}

FedSong SongFeed::Refuse(const std::string& path, SongOutcome outcome, std::string message) {
    FedSong song;
    song.index = nextIndex_++;
    song.refused = FailedSong(path, outcome, std::move(message));
    return song;
}

// Which outputs exist is learnt here, once a folder, so that a song's
// outputs need no look of their own: the folder beside the songs was just
// listed, and an output folder is listed once. A folder that cannot be read
// is a failure of its own, never a silent hole in the library.
std::optional<FedSong> SongFeed::Enter(const std::string& folder) {
    std::error_code error;
    Folder entered{folder, SortedEntries(folder, error), 0, {}, {}};
    if (error) {
        return Refuse(folder, SongOutcome::kUnreadable,
                      "Cannot read the folder \"" + folder + "\": " + error.message() + ".");
    }
    if (options_.outDir) {
        entered.present = NamesIn(JoinPath(*options_.outDir, BelowRoot(root_, folder)));
    } else {
        entered.present.emplace();
        for (const Entry& entry : entered.entries) {
            entered.present->push_back(entry.name);  // already sorted
        }
    }
    stack_.push_back(std::move(entered));
    return std::nullopt;
}

std::optional<FedSong> SongFeed::NextLocked() {
    for (;;) {
        while (!stack_.empty()) {
            Folder& folder = stack_.back();
            if (folder.next == folder.entries.size()) {
                stack_.pop_back();
                continue;
            }
            const Entry& entry = folder.entries[folder.next++];
            if (entry.isFolder) {
                // `folder` is not used past this point.
                if (std::optional<FedSong> refused = Enter(JoinPath(folder.path, entry.name))) {
                    return refused;
                }
            } else if (entry.isSong) {
                const std::string kas = JoinPath(folder.path, entry.name);
                return Plan(kas, options_.outDir ? BelowRoot(root_, kas) : std::string(),
                            folder.outputs, folder.present);
            }
        }
        if (nextPath_ == options_.paths.size()) {
            return std::nullopt;
        }
        const std::string& path = options_.paths[nextPath_++];
        std::error_code ec;
        const fs::file_status status = fs::status(PathFromUtf8(path), ec);
        if (fs::is_directory(status)) {
            root_ = path;
            if (std::optional<FedSong> refused = Enter(root_)) {
                return refused;
            }
        } else if (ec && ec != std::errc::no_such_file_or_directory) {
            // A loop of links, a folder on the way that cannot be searched...
            return Refuse(path, SongOutcome::kUnreadable, CannotReadKas(path, ec.value()));
        } else if (ExtensionOf(path) != ".kas") {
            // Another file (a lyrics file, an earlier output) would be taken
            // for timings and its outputs written over good ones.
            return Refuse(path, SongOutcome::kUnreadable,
                          "\"" + path +
                              "\" is not a karaoke file: convert takes .kas files and "
                              "folders.");
        } else if (!fs::exists(status)) {
            return Refuse(path, SongOutcome::kUnreadable, CannotReadKas(path, ENOENT));
        } else {
            return Plan(path, std::string(NameOf(path)), topLevelOutputs_,
                        ListingOf(options_.outDir ? *options_.outDir : FolderOf(path)));
        }
    }
}

FedSong SongFeed::Plan(const std::string& kas, const std::string& relative,
                       std::unordered_set<std::string>& folderOutputs,
                       const std::optional<std::vector<std::string>>& present) {
    ConversionRequest request;
    request.kasPath = kas;
    request.overwrite = options_.overwrite;
    const std::string base = options_.outDir ? JoinPath(*options_.outDir, relative) : kas;
    if (options_.lrc || !options_.snc) {  // LRC unless only SNC was asked for
        request.outputs.emplace_back(ExportFormat::kLrc, ProposedExportName(base, "lrc"));
    }
    if (options_.snc) {
        request.outputs.emplace_back(ExportFormat::kSnc, ProposedExportName(base, "snc"));
    }

    const bool severalPaths = options_.paths.size() > 1;
    if (severalPaths &&
        !songsSeen_.insert(Fingerprint(Utf8FromPath(PathFromUtf8(kas).lexically_normal())))
             .second) {
        return Refuse(kas, SongOutcome::kSkipped, "Named more than once; converted once.");
    }
    bool clash = false;
    for (const auto& output : request.outputs) {
        clash = !folderOutputs.insert(output.second).second || clash;
        if (severalPaths) {
            clash = !claimedAnywhere_.insert(Fingerprint(output.second)).second || clash;
        }
    }
    if (clash) {
        return Refuse(kas, SongOutcome::kWriteFailed,
                      "Another song of this batch writes the same output (" +
                          request.outputs.front().second + ").");
    }
    request.outputsAbsent =
        present &&
        std::none_of(request.outputs.begin(), request.outputs.end(), [&](const auto& output) {
            return std::binary_search(present->begin(), present->end(), NameOf(output.second));
        });
    // What a killed run left beside these outputs goes before they are
    // written; the listing says at once whether there is any.
    request.noStaleTemporaries =
        present &&
        std::none_of(request.outputs.begin(), request.outputs.end(), [&](const auto& output) {
            return ListsTemporaryOf(*present, NameOf(output.second));
        });
    FedSong song;
    song.index = nextIndex_++;
    song.request = std::move(request);
    return song;
}

// Songs named one by one: their folder is listed once for all of them, as a
// walk would have.
const std::optional<std::vector<std::string>>& SongFeed::ListingOf(const std::string& folder) {
    if (!listedFolder_ || *listedFolder_ != folder) {
        listedFolder_ = folder;
        listing_ = NamesIn(folder);
    }
    return listing_;
}

std::size_t CountSongs(const BatchOptions& options) {
    std::size_t count = 0;
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        std::error_code error;  // counted as one song below, as the batch will
        const std::vector<SongFeed::Entry> entries = SortedEntries(folder, error);
        count += error ? 1 : 0;
        for (const SongFeed::Entry& entry : entries) {
            if (entry.isFolder) {
                walk(JoinPath(folder, entry.name));
            } else if (entry.isSong) {
                ++count;
            }
        }
    };
    for (const std::string& path : options.paths) {
        std::error_code ec;
        if (fs::is_directory(PathFromUtf8(path), ec)) {
            walk(path);
        } else {
            ++count;
        }
    }
    return count;
}

}  // namespace cantrel
