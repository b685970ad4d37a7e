/*
 * Writes a file through PreparedFile and reports whether it was written, kept or failed. The steps
 * run in a fixed order, begin, append, finish, commit and folder flush, and the first failure ends
 * them.
 */
#include "platform/disk_flush.h"
#include "platform/path_text.h"
#include "platform/prepared_file.h"
#include "platform/temporary_files.h"

namespace cantrel {

WriteOutcome WriteFileDurably(const std::string& path, std::string_view bytes,
                              const WriteOptions& options, std::string& error) {
    PreparedFile file;
    if (!file.Begin(path, options, error)) {
        return file.KeptExisting() ? WriteOutcome::kKept : WriteOutcome::kFailed;
    }
    const bool inPlace = file.WrittenInPlace();
    if (!inPlace) {
        RemoveStaleTemporaries(file.Folder(), NameOf(file.Target()));
    }
    // Short-circuiting keeps a file whose append or finish failed from being committed.
    if (!file.Append(bytes, error) || !file.Finish(!inPlace, error) || !file.Commit(error)) {
        return WriteOutcome::kFailed;
    }
    // Asked again because an existing file can also turn out to be kept after Begin has succeeded.
    if (file.KeptExisting()) {
        return WriteOutcome::kKept;
    }
    if (!inPlace && !FlushFolder(file.Folder(), error)) {
        error += " " + Quoted(path) + " may not be on the disk.";
        return WriteOutcome::kFailed;
    }
    return WriteOutcome::kWritten;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error,
                         const WriteOptions& options) {
    // A kept file gives false, just as a failure does.
    return WriteFileDurably(path, bytes, options, error) == WriteOutcome::kWritten;
}

}  // namespace cantrel
