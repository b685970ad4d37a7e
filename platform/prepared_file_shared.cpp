#include <utility>

#include "platform/path_text.h"
#include "platform/prepared_file.h"
#include "platform/stream_names.h"
#include "platform/temporary_files.h"

// The write protocol, the same on every system: what is looked at, cleaned
// up, flushed and named when. The work with files is in prepared_file.cpp and
// windows/prepared_file.cpp.
namespace cantrel {

namespace {

// A batch writes folder after folder: the place of the last folder a thread
// wrote in is remembered, so the flusher is asked once a folder.
Result<DiskFlusher::Place> WatchedPlace(DiskFlusher& flusher, const std::string& folder) {
    struct LastPlace {
        unsigned long flusher = 0;
        std::string folder;
        DiskFlusher::Place place;
    };
    thread_local LastPlace last;
    if (last.flusher == flusher.Id() && last.folder == folder) {
        return last.place;
    }
    Result<DiskFlusher::Place> place = flusher.Watch(folder);
    if (place) {
        last = {flusher.Id(), folder, place.Value()};
    }
    return place;
}

}  // namespace

WriteOutcome WriteFileDurably(const std::string& path, std::string_view bytes,
                              const WriteOptions& options, std::string& error) {
    PreparedFile file;
    if (!file.Begin(path, options, error)) {
        return file.KeptExisting() ? WriteOutcome::kKept : WriteOutcome::kFailed;
    }
    if (!file.Append(bytes, error) || !file.Finish(error) || !file.Commit(error)) {
        return WriteOutcome::kFailed;
    }
    return file.KeptExisting() ? WriteOutcome::kKept : WriteOutcome::kWritten;
}

PreparedFile::PreparedFile(PreparedFile&& other) noexcept {
    *this = std::move(other);
}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        shownPath_ = std::move(other.shownPath_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, std::string());
        folder_ = std::move(other.folder_);
        kind_ = std::exchange(other.kind_, Kind::kNone);
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        existing_ = other.existing_;
        flusher_ = other.flusher_;
        place_ = other.place_;
        targetExisted_ = other.targetExisted_;
        replacesContents_ = other.replacesContents_;
        keptExisting_ = other.keptExisting_;
        onlyIfStillEmpty_ = other.onlyIfStillEmpty_;
        emptyDevice_ = other.emptyDevice_;
        emptyInode_ = other.emptyInode_;
    }
    return *this;
}

PreparedFile::~PreparedFile() {
    Discard();
}

std::string PreparedFile::Failure(const std::string& reason) const {
    return "Cannot write " + Quoted(shownPath_) + ": " + reason + ".";
}

bool PreparedFile::Begin(const std::string& path, const WriteOptions& options, std::string& error) {
    Discard();
    targetExisted_ = replacesContents_ = keptExisting_ = onlyIfStillEmpty_ = false;
    flusher_ = options.flusher;
    place_ = {};
    if (path.empty()) {
        error = "No file name was given.";
        return false;
    }
    shownPath_ = path;
    target_ = path;
    existing_ = options.existing;
    if (!Open(options, error)) {
        return false;
    }
    if (kind_ == Kind::kInPlace) {
        return true;
    }
    if (!options.noStaleTemporaries) {
        RemoveStaleTemporaries(folder_, NameOf(target_));
    }
    // Before any byte is written, so the flushes see every error the disk
    // meets with them.
    if (flusher_ != nullptr) {
        const Result<DiskFlusher::Place> place = WatchedPlace(*flusher_, folder_);
        if (!place) {
            Discard();
            error = place.Message();
            return false;
        }
        place_ = place.Value();
    }
    return true;
}

bool PreparedFile::Open(const WriteOptions& options, std::string& error) {
    if (const std::optional<int> stream = StreamDescriptor(shownPath_)) {
        return OpenStream(*stream, error);
    }
    // One look at the target decides everything below. A missing folder is
    // reported when the file cannot be made there.
    Look look;
    std::string reason;
    if (!options.knownAbsent && !LookAtTarget(options.deviceAllowed, look, reason)) {
        error = Failure(reason);
        return false;
    }
    if (!look.destination.empty()) {
        target_ = look.destination;  // the link stays; what it leads to is written
    }
    switch (look.kind) {
        case Look::Kind::kMissing:
        case Look::Kind::kRegular:
            break;
        case Look::Kind::kBrokenLink:
            // Even where replacing is allowed: the link was made to lead
            // somewhere else, and a file made at its end would turn up in a
            // place nobody asked for.
            error = Failure("it is a symbolic link to a file that does not exist");
            return false;
        case Look::Kind::kFolder:
            error = Failure("it is a folder");
            return false;
        case Look::Kind::kDevice:
            return OpenInPlace(error);
        case Look::Kind::kOther:
            // Never opened: a pipe with no reader would block the open.
            error = Failure("it is " + look.what + ", not a regular file");
            return false;
    }
    if (look.kind == Look::Kind::kRegular) {
        if (existing_ == ExistingTarget::kKeep ||
            (existing_ == ExistingTarget::kKeepUnlessEmpty && look.size > 0)) {
            keptExisting_ = true;
            return false;
        }
        if (look.readOnly) {
            error = Failure("the file is read-only");
            return false;
        }
        if (look.size == 0 && look.heldByAWriter) {
            // Another run's claim on the name, its output still to come: it
            // is no empty output to fill, and replacing it would only have
            // that run's file replace ours a moment later.
            if (existing_ != ExistingTarget::kReplace) {
                keptExisting_ = true;
                return false;
            }
            error = Failure("another run is writing it right now");
            return false;
        }
        onlyIfStillEmpty_ = existing_ == ExistingTarget::kKeepUnlessEmpty;
        emptyDevice_ = look.device;
        emptyInode_ = look.inode;
        targetExisted_ = true;
        replacesContents_ = look.size > 0;
    }
    folder_ = FolderOf(target_);
    return OpenReplacement(look, error);
}

bool PreparedFile::Finish(std::string& error) {
    if (fd_ < 0) {
        error = Failure("it was never opened");
        return false;
    }
    std::string reason;
    if (kind_ == Kind::kInPlace) {
        if (!CloseInPlace(reason)) {
            error = Failure(reason);
            return false;
        }
        return true;
    }
    // The file stays open, and so locked, until it is committed.
    if ((flusher_ == nullptr || place_.eachFile) && !FlushBytes(reason)) {
        error = Failure("its bytes could not be flushed to the disk: " + reason);
        Discard();
        return false;
    }
    return true;
}

bool PreparedFile::CommitNamed(std::string& error) {
    if (onlyIfStillEmpty_) {
        return ReplaceIfStillEmpty(error);
    }
    if (!targetExisted_ && existing_ != ExistingTarget::kReplace) {
        return NameWithoutReplacing(error);
    }
    return RenameOverTarget(error);
}

bool PreparedFile::Renamed() {
    ForgetTemporary(temporary_);
    temporary_.clear();
    Discard();
    return true;
}

bool PreparedFile::KeepWhatAppeared(std::string& error) {
    if (TargetIsAFile()) {
        keptExisting_ = true;
        return true;
    }
    error = Failure("something that is not a regular file took its place meanwhile");
    return false;
}

bool PreparedFile::Commit(std::string& error) {
    bool committed = false;
    switch (kind_) {
        case Kind::kUnnamed:
            committed = CommitUnnamed(error);
            break;
        case Kind::kNamedTemporary:
            committed = CommitNamed(error);
            break;
        case Kind::kInPlace:
            kind_ = Kind::kNone;
            return true;
        case Kind::kNone:
            error = Failure("it was not written");
            return false;
    }
    if (!committed || keptExisting_) {
        return committed;
    }
    if (flusher_ == nullptr) {
        if (const Status flushed = FlushFolder(folder_); !flushed) {
            error = flushed.Message() + " " + Quoted(shownPath_) + " may not be on the disk.";
            return false;
        }
    } else if (place_.eachFile) {
        flusher_->NamedIn(folder_);
    }
    return true;
}

}  // namespace cantrel
