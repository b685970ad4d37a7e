#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "batch/song_conversion.h"

namespace cantrel {

struct BatchOptions {
    std::vector<std::string> paths;  // KAS files and folders
    bool lrc = false;
    bool snc = false;
    std::optional<std::string> outDir;
    bool overwrite = false;
    ExportChoices choices;
};

// One song of a batch, numbered in the order of the batch: either a
// conversion to run or a song refused before any work (already reported).
struct FedSong {
    std::size_t index = 0;
    std::optional<ConversionRequest> request;
    std::optional<SongReport> refused;
};

// A song's report when it ends before it is converted.
SongReport FailedSong(const std::string& kasPath, SongOutcome outcome, std::string message);

// Hands out the songs of a batch one at a time, in a fixed order (each
// folder's entries sorted by name, folders entered where they sort), walking
// the folders as it goes: it holds the folders being walked, never the whole
// library. Each song's outputs go beside it, or under the output folder with
// the same folders below its PATH. Several threads may ask at once.
class SongFeed {
  public:
    explicit SongFeed(const BatchOptions& options);
    // Up to `most` songs at once, in order, into `songs` (emptied first);
    // false when the batch has none left. Threads that take songs a few at a
    // time wait for each other far less often.
    bool NextFew(std::size_t most, std::vector<FedSong>& songs);

    // What the walk keeps of a folder's entry.
    struct Entry {
        std::string name;
        bool isFolder = false;
        bool isSong = false;
    };

  private:
    struct Folder {
        std::string path;
        std::vector<Entry> entries;  // sorted by name
        std::size_t next = 0;
        std::unordered_set<std::string> outputs;  // claimed by songs in this folder
        // The names in the folder its songs' outputs go to, sorted, as the
        // walk found them; none when that folder could not be listed.
        std::optional<std::vector<std::string>> present;
    };

    std::optional<FedSong> NextLocked();
    FedSong Plan(const std::string& kas, const std::string& relative,
                 std::unordered_set<std::string>& folderOutputs,
                 const std::optional<std::vector<std::string>>& present);
    FedSong Refuse(const std::string& path, SongOutcome outcome, std::string message);
    // Null, or the failure to report when the folder cannot be read.
    std::optional<FedSong> Enter(const std::string& folder);
    const std::optional<std::vector<std::string>>& ListingOf(const std::string& folder);

    const BatchOptions& options_;
    std::mutex mutex_;
    std::size_t nextPath_ = 0;
    std::string root_;
    std::vector<Folder> stack_;
    std::size_t nextIndex_ = 0;
    std::unordered_set<std::string> topLevelOutputs_;  // songs named directly
    // With several PATHs two songs in different places may claim one output;
    // a fingerprint of each output keeps that cheap.
    std::unordered_set<std::uint64_t> claimedAnywhere_;
    std::unordered_set<std::uint64_t> songsSeen_;
    // The last folder of songs named one by one, and its sorted names.
    std::optional<std::string> listedFolder_;
    std::optional<std::vector<std::string>> listing_;
};

// The number of songs a batch will hand out, by a walk of its own (for a
// progress bar).
std::size_t CountSongs(const BatchOptions& options);

}  // namespace cantrel
