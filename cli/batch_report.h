#pragma once

#include <memory>
#include <string>

#include "batch/song_conversion.h"

namespace cantrel {

// A report of a batch, written as the songs finish (in song order) and put
// in place complete at the end: JSON (one object a song), CSV (one row a
// song) or a self-contained HTML page, chosen by the file's extension.
class BatchReport {
  public:
    virtual ~BatchReport() = default;
    virtual bool Add(const SongReport& song, std::string& error) = 0;
    virtual bool Finish(std::string& error) = 0;
};

bool IsKnownReportExtension(const std::string& path);
// Whether the name holds nothing but its extension (".json").
bool HasEmptyReportName(const std::string& path);

// Null with a sentence for the user when the file cannot be written, or
// exists and `overwrite` is not given. With `placement`, each song also
// says how many unmatched timings were placed and how many lines are tagged
// after that.
std::unique_ptr<BatchReport> OpenBatchReport(const std::string& path, bool overwrite,
                                             bool placement, std::string& error);

// The match as a percentage of lines, for sorting and drawing.
double PercentOf(const SongReport& song);

}  // namespace cantrel
