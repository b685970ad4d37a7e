#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cantrel {

// A path names an existing file when it is a normal file that is not hidden
// (its name does not start with "."). Folders do not count, and the path is
// taken literally: "*" and "?" are ordinary characters, never patterns.
bool IsExistingFile(const std::string& path);

// Reads a whole file. On failure returns false with a sentence for the user.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::uint64_t maxBytes = UINT64_MAX);

enum class ExistingFileRead { kRead, kMissing, kFailed };

// Reads a file that passes the existence test above, in one go: kMissing
// when it does not (no such file, a folder, a hidden file), kFailed with a
// sentence for the user when it exists but cannot be read or holds more than
// `maxBytes`.
ExistingFileRead ReadExistingFile(const std::string& path, std::string& bytes, std::string& error,
                                  std::uint64_t maxBytes = UINT64_MAX);

// "200.0 MB": a size for a message.
std::string DescribeSize(std::uint64_t bytes);

// Writes `bytes` to `path` so that the file is either replaced completely or
// left exactly as it was: the bytes go to a file beside the target (a hidden
// temporary one, or for a new target one with no name yet) that takes the
// target's name only once complete and flushed. A symbolic link is kept and
// its target replaced; a device (such as /dev/full) is written in place. A
// read-only target, a folder or a missing folder is refused.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& error);

// The same in two steps, for writing many files at once: a file prepared
// without syncing waits, complete, until it is committed;
// committing a whole group after one sync of the file system costs far less
// than syncing each file, and is as safe.
class PreparedFile {
  public:
    PreparedFile() = default;
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&& other) noexcept;
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;
    // A prepared file that is never committed is removed.
    ~PreparedFile();

    // Writes `bytes` for `path`; false with a sentence for the user when the
    // target is refused or the bytes cannot be written.
    bool Prepare(const std::string& path, std::string_view bytes, bool sync, std::string& error);

    // The same in pieces, for files written as they are produced (reports).
    // With `keepExisting`, an existing target is left alone: Begin returns
    // false with no error and KeptExisting() is true.
    // With `knownAbsent` the caller has just seen that the target does not
    // exist, and it is not looked at again here.
    bool Begin(const std::string& path, std::string& error, bool keepExisting = false,
               bool knownAbsent = false);
    bool KeptExisting() const { return keptExisting_; }
    bool Append(std::string_view bytes, std::string& error);
    bool Finish(bool sync, std::string& error);
    // Puts the prepared file in its target's place. With `keepExisting`, a
    // target made by someone else since Begin is left alone: the file is
    // dropped and KeptExisting() turns true.
    bool Commit(std::string& error);
    // Whether the commit replaces a file that was there at Begin, so that
    // the new contents should reach the disk before the old ones go.
    bool ReplacesExisting() const { return replacing_; }
    // The path the file was begun with.
    const std::string& Path() const { return shownPath_; }
    // A folder on the same file system, for syncing it before a commit.
    const std::string& Folder() const { return folder_; }

  private:
    // Closes and removes an unfinished or uncommitted file.
    void Discard();

    std::string shownPath_;
    std::string target_;
    std::string temporary_;  // empty when written in place or committed
    std::string folder_;
    // How the file waits for its commit: written in place (a device), under
    // a hidden name beside the target, or with no name at all.
    enum class Kind { kNone, kInPlace, kNamedTemporary, kUnnamed };
    Kind kind_ = Kind::kNone;
    int fd_ = -1;  // open between Begin and Finish (and to the commit, unnamed)
    unsigned mode_ = 0;
    bool keepExisting_ = false;
    bool replacing_ = false;  // the target existed at Begin
    bool keptExisting_ = false;
};

// Flushes the file system holding `folder` to disk.
bool SyncFileSystem(const std::string& folder, std::string& error);

}  // namespace cantrel
