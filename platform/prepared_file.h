#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/disk_flush.h"
#include "platform/result.h"

namespace cantrel {

// What to do when the target already exists.
enum class ExistingTarget {
    kReplace,          // replace it (the window after its question; --overwrite)
    kKeep,             // leave it alone, whatever it holds
    kKeepUnlessEmpty,  // leave it alone unless it is empty or holds zero bytes
                       // only: what a power cut can leave of an output, with
                       // nothing to keep
};

struct WriteOptions {
    ExistingTarget existing = ExistingTarget::kReplace;
    // A character device the user named (/dev/null, a terminal) is written
    // in place; any other target that is not a regular file is refused.
    bool deviceAllowed = false;
    // The caller has just seen that the target does not exist (one listing
    // of a folder is cheaper than a look at each file); it is not looked at
    // again until the file takes its name.
    bool knownAbsent = false;
    // The caller's listing of the folder showed no temporary of this target
    // left by a killed run, so the folder is not read again to remove them.
    bool noStaleTemporaries = false;
    // A batch's flusher: it decides whether each file is flushed as it is
    // written, and flushes the folder (or its whole file system) later.
    // Without one, every file and its folder are flushed before Commit
    // returns.
    DiskFlusher* flusher = nullptr;
};

enum class WriteOutcome { kWritten, kKept };

// Writes `bytes` over `path` so that the file is either replaced completely or
// left exactly as it was, and is on the disk when this hands back kWritten: the
// bytes go to a file beside the target that takes the target's name only once
// complete and flushed, and the folder is flushed after. A symbolic link is
// kept and its target replaced. Refused with a sentence for the user: a
// read-only target, a folder, a pipe or device (unless allowed), a missing
// folder.
// kKept when the options keep the existing target.
Result<WriteOutcome> WriteFileDurably(const std::string& path, std::string_view bytes,
                                      const WriteOptions& options);

// What a PreparedFile holds, apart so that a move hands it over whole.
struct PreparedFileState {
    enum class Kind { kNone, kInPlace, kNamedTemporary, kUnnamed };
    std::string shownPath_;
    std::string target_;     // the file really written (a link's destination)
    std::string temporary_;  // the named temporary, while there is one
    std::string folder_;
    Kind kind_ = Kind::kNone;
    int fd_ = -1;
    unsigned mode_ = 0;
    ExistingTarget existing_ = ExistingTarget::kReplace;
    DiskFlusher* flusher_ = nullptr;
    DiskFlusher::Place place_;
    bool targetExisted_ = false;
    bool replacesContents_ = false;
    bool keptExisting_ = false;
    // The empty file found at Begin under kKeepUnlessEmpty, replaced only if
    // it is still that same empty file (device and inode; on Windows volume
    // serial and file index) at the commit.
    bool onlyIfStillEmpty_ = false;
    std::uint64_t emptySize_ = 0;  // not 0 for a file of zero bytes only
    std::uint64_t emptyDevice_ = 0;
    std::uint64_t emptyInode_ = 0;
};

// The same in steps, for writing many files at once: Begin, Append, Finish
// and, once the caller is ready to put it in place, Commit. A file that is
// never committed is removed, and leaves nothing behind. Stale temporaries of
// the target left by a killed run are removed on the way.
class PreparedFile : private PreparedFileState {
  public:
    PreparedFile() = default;
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&& other) noexcept;
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;
    ~PreparedFile();

    // Looks at the target and opens the file to write, unless the target is
    // to be left alone: then KeptExisting() turns true and nothing is open.
    Status Begin(const std::string& path, const WriteOptions& options);
    Status Append(std::string_view bytes);
    // The bytes are on the disk once this succeeds, unless the flusher
    // flushes their whole file system later.
    Status Finish();
    // Puts the file in its target's place, and its folder's entries on the
    // disk (or leaves them to the flusher). Under a keeping option, a target
    // someone made since Begin is left alone: the file is dropped and
    // KeptExisting() turns true.
    Status Commit();

    bool KeptExisting() const { return keptExisting_; }
    // Whether the commit replaces a file that held something at Begin: its
    // new bytes must be on the disk before the old ones go.
    bool ReplacesContents() const { return replacesContents_; }
    // The path the file was begun with.
    const std::string& Path() const { return shownPath_; }
    // Where the flusher given at Begin flushes this file.
    const DiskFlusher::Place& FlushPlace() const { return place_; }

  private:
    // What one look at the target found.
    struct Look {
        enum class Kind { kMissing, kRegular, kFolder, kDevice, kOther, kBrokenLink };
        Kind kind = Kind::kMissing;
        std::string what;         // kOther: "a named pipe", "a socket", "a device"
        std::string destination;  // where a link leads, when the target is one
        std::uint64_t size = 0;
        std::uint64_t device = 0;  // which file it is, as emptyDevice_ and
        std::uint64_t inode = 0;   // emptyInode_ say
        bool readOnly = false;
        bool heldByAWriter = false;  // an empty file another run is writing
        unsigned mode = 0;           // what the replacing file keeps of it
        unsigned owner = 0;
        unsigned group = 0;
    };
    // What the target is at the commit, under kKeepUnlessEmpty.
    enum class Emptiness { kGone, kStillEmpty, kChanged };

    // The protocol, the same everywhere (prepared_file_shared.cpp).
    Status Open(const WriteOptions& options);
    void Discard();
    Status CommitNamed();
    Status ReplaceIfStillEmpty();
    Status RenameOverTarget();
    Status NameWithoutReplacing();
    // What appeared at the target while the file was written: kept when it is
    // a file the user could have made, a failure otherwise.
    Status KeepWhatAppeared();
    // The temporary took the target's name: it is no longer ours to remove.
    Status Renamed();
    std::string CreationFailure(int reason) const;
    std::string Failure(const std::string& reason) const;
    // Whether the file at `path` holds bytes, all of them zero: what a power
    // cut leaves of an output whose name reached the disk before its bytes
    // did. No output holds only those.
    static bool HoldsOnlyZeros(const std::string& path);

    // What each system does its own way. The look fails with the system's
    // reason; the calls that give an int give 0 or an errno value. A
    // character device counts only where one may be written (`devices`).
    Result<Look> LookAtTarget(bool devices) const;
    // Opens the file that takes the target's place once complete, like the
    // file it replaces where there is one.
    Status OpenReplacement(const Look& look);
    Status OpenInPlace();
    // Writes to a descriptor this program holds, where it stands (where
    // streams have names).
    Status OpenStream(int descriptor);
    int WriteBytes(std::string_view bytes);
    int FlushBytes();
    int CloseFile();
    // Whether the folder is there: 0, or why not; `isFolder` says whether
    // what is there is one.
    int LookAtFolder(bool& isFolder) const;
    Status CommitUnnamed();
    // Gives the temporary the target's name: over whatever is there, or
    // only if nothing is (EEXIST when something is). On success the
    // temporary's name is gone.
    int NameTemporary(bool replacing);
    // Under kKeepUnlessEmpty: whether the target is still the empty file of
    // Begin, of the same size (whose bytes the caller then looks at). While it is, `held` keeps
    // another run from taking it until ReleaseHold.
    Emptiness HoldIfStillEmpty(int& held);
    void ReleaseHold(int held);
    bool TargetIsAFile() const;
};

// Where this run found a file system that can neither link nor rename
// without replacing: outputs there took their names by first creating an
// empty file. Empty when none was found.
std::string FolderWithoutSafeNaming();

}  // namespace cantrel
