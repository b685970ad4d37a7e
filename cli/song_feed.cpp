/*
 * Walks the paths of a batch and hands out one song at a time, each as a conversion request or as
 * a refusal with its reason. The folders being read sit on a stack, so the walk goes depth first
 * and keeps its place between calls. Next and NextFew advance it under one mutex, so several
 * threads can draw from the same feed. Each song found goes through Plan, which numbers it, names
 * its outputs and refuses repeats and clashes. Count makes a separate walk with the same tests for
 * folders and songs, and plans nothing.
 */
#include "cli/song_feed.h"

#include <algorithm>
#include <functional>

#include "document/lyrics_text.h"

namespace cantrel {

namespace fs = std::filesystem;

namespace {

// The name ends in ".kas", in any case (a name that is only ".kas" is a
// hidden file with no extension).
bool HasKasExtension(const fs::path& path) {
    const std::string& text = path.native();
    const std::size_t slash = text.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Five characters are the least that leave a name before the extension: "a.kas" passes, ".kas"
    // has four and does not.
    if (text.size() < nameStart + 5) {
        return false;
    }
    const std::string_view tail = std::string_view(text).substr(text.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return tail[0] == '.' && lower(tail[1]) == 'k' && lower(tail[2]) == 'a' &&
           lower(tail[3]) == 's';
}

// Sorted, because the file system lists entries in no fixed order and the songs are numbered as
// they are met. An error ends the loop and keeps what was read so far, so a folder that cannot be
// opened counts as empty.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (auto it =
             fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().native() < b.path().native();
              });
    return entries;
}

// Folders are entered (links to folders are not followed, so a loop cannot
// trap the walk); normal files with the extension are songs.
bool IsFolder(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_directory(ec) && !entry.is_symlink(ec);
}

// The name is tested first, as that needs no look at the file itself. A link to a regular file
// counts as a song, unlike a link to a folder, which is not entered.
bool IsSongFile(const fs::directory_entry& entry) {
    std::error_code ec;
    return HasKasExtension(entry.path()) && entry.is_regular_file(ec);
}

// `path` below `root`, for paths the walk made by adding names to `root`:
// cutting the front off is far cheaper than comparing them part by part.
fs::path BelowRoot(const fs::path& root, const fs::path& path) {
    const std::string& front = root.native();
    const std::string& text = path.native();
    if (text.compare(0, front.size(), front) != 0) {
        return path.lexically_relative(root);
    }
    // The slash may end the root or follow it: "/m" and "/m/" both turn "/m/a/b.kas" into
    // "a/b.kas".
    std::size_t start = front.size();
    while (start < text.size() && text[start] == '/') {
        ++start;
    }
    return fs::path(text.substr(start));
}

// The sets that span the whole batch are given this number for a path and not its text.
std::uint64_t Fingerprint(const std::string& text) {
    return std::hash<std::string>{}(text);
}

// The sorted names in `folder`: none at all when it does not exist (yet), and
// no answer when it exists but cannot be listed.
std::optional<std::vector<std::string>> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) {
            return names;
        }
        return std::nullopt;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // A failed increment also moves the iterator to the end, so only this check tells a complete
    // list from one cut short.
    if (ec) {
        return std::nullopt;
    }
    // Plan looks names up by binary search, which needs this order.
    std::sort(names.begin(), names.end());
    return names;
}

// The result points into `path`, so that string must outlive it.
std::string_view NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
}

}  // namespace

SongFeed::SongFeed(const BatchOptions& options) : options_(options) {}

std::optional<FedSong> SongFeed::Next() {
    std::lock_guard lock(mutex_);
    return NextLocked();
}

// Takes the lock once for the whole group, so its songs have consecutive indexes. The group is
// shorter than `most` only at the end of the feed, and calls after that find nothing again.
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

// Which outputs exist is learnt here, once a folder, so that a song's
// outputs need no look of their own: the folder beside the songs was just
// listed, and an output folder is listed once.
void SongFeed::Enter(const fs::path& folder) {
    Folder entered{folder, SortedEntries(folder), 0, {}, {}};
    if (options_.outDir) {
        // The output tree mirrors the one below the root: with root "in" and output folder "out",
        // the songs of "in/a" have their outputs looked up in "out/a".
        entered.present = NamesIn(fs::path(*options_.outDir) / folder.lexically_relative(root_));
    } else {
        entered.present.emplace();
        for (const fs::directory_entry& entry : entered.entries) {
            // One parent for all, so sorted paths mean sorted names.
            entered.present->push_back(entry.path().filename().string());
        }
    }
    stack_.push_back(std::move(entered));
}

// The caller must hold `mutex_`. The folder on top of the stack is finished before the one beneath
// it resumes, and the next named path is taken only when the stack is empty.
std::optional<FedSong> SongFeed::NextLocked() {
    for (;;) {
        while (!stack_.empty()) {
            Folder& folder = stack_.back();
            if (folder.next == folder.entries.size()) {
                stack_.pop_back();
                continue;
            }
            // The position moves on before the entry is used, so the next call resumes with the
            // entry after it.
            const fs::directory_entry entry = std::move(folder.entries[folder.next++]);
            if (IsFolder(entry)) {
                Enter(entry.path());  // `folder` is not used past this point
            } else if (IsSongFile(entry)) {
                return Plan(entry.path(),
                            options_.outDir ? BelowRoot(root_, entry.path()) : fs::path(),
                            folder.outputs, folder.present);
            }
        }
        if (nextPath_ == options_.paths.size()) {
            return std::nullopt;
        }
        const std::string& path = options_.paths[nextPath_++];
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (fs::is_directory(status)) {
            // Enter measures folders against `root_`, so it must be set first.
            root_ = path;
            Enter(root_);
        } else if (fs::exists(status)) {
            // A file named directly is planned without the extension test used inside folders. No
            // folder was listed for it, so its outputs are never reported as absent.
            return Plan(fs::path(path), fs::path(path).filename(), topLevelOutputs_, std::nullopt);
        } else {
            // A path that leads nowhere still takes an index and comes back as a refusal, so it
            // keeps its place among the results.
            FedSong missing;
            missing.index = nextIndex_++;
            missing.refused.emplace();
            missing.refused->kasPath = path;
            missing.refused->outcome = SongOutcome::kUnreadable;
            missing.refused->message =
                "Cannot read the karaoke file \"" + path + "\": it does not exist.";
            return missing;
        }
    }
}

FedSong SongFeed::Plan(const fs::path& kas, const fs::path& relative,
                       std::unordered_set<std::string>& folderOutputs,
                       const std::optional<std::vector<std::string>>& present) {
    FedSong song;
    song.index = nextIndex_++;
    ConversionRequest request;
    request.kasPath = kas.string();
    request.overwrite = options_.overwrite;
    request.offsetSeconds = options_.offset;
    // With output folder "out" and `relative` "a/b.kas" the base is "out/a/b.kas"; without one the
    // outputs go beside the song.
    const fs::path base = options_.outDir ? fs::path(*options_.outDir) / relative : kas;
    if (options_.lrc || !options_.snc) {  // LRC unless only SNC was asked for
        request.outputs.emplace_back(ExportFormat::kLrc, ProposedExportName(base.string(), "lrc"));
    }
    if (options_.snc) {
        request.outputs.emplace_back(ExportFormat::kSnc, ProposedExportName(base.string(), "snc"));
    }

    const bool severalPaths = options_.paths.size() > 1;
    // Only several paths can lead to the same song twice, such as a folder and a file in it, so a
    // single path skips this set. Normalising makes "a/./b.kas" equal "a/b.kas". The test comes
    // before the outputs are claimed, so a repeat is reported as skipped and not as a clash with
    // itself.
    if (severalPaths && !songsSeen_.insert(Fingerprint(kas.lexically_normal().string())).second) {
        song.refused.emplace();
        song.refused->kasPath = request.kasPath;
        song.refused->outcome = SongOutcome::kSkipped;
        song.refused->message = "Named more than once; converted once.";
        return song;
    }
    bool clash = false;
    for (const auto& output : request.outputs) {
        // The insert stands left of the `||` so that it runs for every output, even after a clash
        // was found.
        clash = !folderOutputs.insert(output.second).second || clash;
        if (severalPaths) {
            clash = !claimedAnywhere_.insert(Fingerprint(output.second)).second || clash;
        }
    }
    if (clash) {
        song.refused.emplace();
        song.refused->kasPath = request.kasPath;
        song.refused->outcome = SongOutcome::kWriteFailed;
        song.refused->message = "Another song of this batch writes the same output (" +
                                request.outputs.front().second + ").";
        return song;
    }
    // True only when the folder could be listed and held none of these names at the time it was
    // entered; an unknown listing gives false.
    request.outputsAbsent =
        present &&
        std::none_of(request.outputs.begin(), request.outputs.end(), [&](const auto& output) {
            return std::binary_search(present->begin(), present->end(), NameOf(output.second));
        });
    song.request = std::move(request);
    return song;
}

// Equals the number of songs Next hands out while the folders stay unchanged: repeats are counted,
// and a path that is not a folder counts as one even when it does not exist, since Next returns a
// refusal for it.
std::size_t SongFeed::Count(const BatchOptions& options) {
    std::size_t count = 0;
    // A std::function, so that the lambda can call itself by name.
    std::function<void(const fs::path&)> walk = [&](const fs::path& folder) {
        for (const fs::directory_entry& entry : SortedEntries(folder)) {
            if (IsFolder(entry)) {
                walk(entry.path());
            } else if (IsSongFile(entry)) {
                ++count;
            }
        }
    };
    for (const std::string& path : options.paths) {
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            walk(path);
        } else {
            ++count;
        }
    }
    return count;
}

}  // namespace cantrel
