#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "batch/song_feed.h"
#include "document/document_settings.h"
#include "batch/song_conversion.h"

namespace cantrel {

// What a front end hears from a running batch. Both are called from the
// batch's threads, never at once: `song` with every song in the batch's order
// as it ends, `progress` about ten times a second with the songs done.
struct BatchListener {
    std::function<void(const SongReport& song)> song;
    std::function<void(std::size_t done)> progress;
};

// How a batch ended, beyond its songs.
struct BatchEnd {
    unsigned workers = 0;      // that could start; none means nothing was done
    std::string startProblem;  // why some could not
    // Set when the outputs could not all be flushed to the disk: which
    // folders, and why.
    std::string flushProblem;
    // A folder on a file system that can neither link nor rename without
    // replacing, where outputs first took their names as empty files.
    std::string folderWithoutSafeNaming;
};

// Converts every song of the batch with `jobs` workers, each song exactly as
// the window would, writing its outputs complete and, before this returns,
// flushing them to the disk.
BatchEnd RunBatch(const BatchOptions& options, const DocumentSettings& settings, unsigned jobs,
                  const BatchListener& listener);

}  // namespace cantrel
