#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_reading.h"
#include "platform/path_text.h"
#include "platform/prepared_file.h"
#include "platform/stream_names.h"
#include "platform/temporary_files.h"

// The write protocol, the same on every system: what is looked at, cleaned
// up, flushed and named when. The work with files is in prepared_file.cpp and
// windows/prepared_file.cpp.
namespace cantrel {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

}  // namespace

Result<WriteOutcome> WriteFileDurably(const std::string& path, std::string_view bytes,
                                      const WriteOptions& options) {
    PreparedFile file;
    Status step = file.Begin(path, options);
    if (step && !file.KeptExisting()) {
        step = file.Append(bytes);
        step = step ? file.Finish() : step;
        step = step ? file.Commit() : step;
    }
    if (!step) {
        return Result<WriteOutcome>::Failed(step.Message());
    }
    return file.KeptExisting() ? WriteOutcome::kKept : WriteOutcome::kWritten;
}

PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : PreparedFileState(std::exchange<PreparedFileState>(other, {})) {}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        static_cast<PreparedFileState&>(*this) = std::exchange<PreparedFileState>(other, {});
    }
    return *this;
}

PreparedFile::~PreparedFile() {
    Discard();
}

void PreparedFile::Discard() {
    // The name goes before the file is closed: on Linux its lock says "in
    // use" to the end; on Windows it was opened to allow that.
    if (!temporary_.empty()) {
        RemoveTemporary(temporary_);
        temporary_.clear();
    }
    if (fd_ >= 0) {
        (void)CloseFile();
    }
    kind_ = Kind::kNone;
}

std::string PreparedFile::Failure(const std::string& reason) const {
    return "Cannot write " + Quoted(shownPath_) + ": " + reason + ".";
}

Status PreparedFile::Begin(const std::string& path, const WriteOptions& options) {
    Discard();
    targetExisted_ = replacesContents_ = keptExisting_ = onlyIfStillEmpty_ = false;
    flusher_ = options.flusher;
    place_ = {};
    if (path.empty()) {
        return Status::Failed("No file name was given.");
    }
    shownPath_ = path;
    target_ = path;
    existing_ = options.existing;
    if (Status opened = Open(options); !opened || kind_ == Kind::kInPlace) {
        return opened;
    }
    // Also beside an output that is kept: a run killed after the output took
    // its name may have left its temporary, which no later run would write.
    if (!options.noStaleTemporaries) {
        RemoveStaleTemporaries(FolderOf(target_), NameOf(target_));
    }
    if (keptExisting_) {
        return {};
    }
    // Before any byte is written, so the flushes see every error the disk
    // meets with them.
    if (flusher_ != nullptr) {
        const Result<DiskFlusher::Place> place = flusher_->Watch(folder_);
        if (!place) {
            Discard();
            return Status::Failed(place.Message());
        }
        place_ = place.Value();
    }
    return {};
}

Status PreparedFile::Open(const WriteOptions& options) {
    if constexpr (kStreamsHaveNames) {
        if (const std::optional<int> stream = StreamDescriptor(shownPath_)) {
            return OpenStream(*stream);
        }
    }
    // One look at the target decides everything below. A missing folder is
    // reported when the file cannot be made there.
    Look look;
    if (!options.knownAbsent) {
        Result<Look> looked = LookAtTarget(options.deviceAllowed);
        if (!looked) {
            return Status::Failed(Failure(looked.Message()));
        }
        look = looked.Value();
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
            return Status::Failed(Failure("it is a symbolic link to a file that does not exist"));
        case Look::Kind::kFolder:
            return Status::Failed(Failure("it is a folder"));
        case Look::Kind::kDevice:
            return OpenInPlace();
        case Look::Kind::kOther:
            // Never opened: a pipe with no reader would block the open.
            return Status::Failed(Failure("it is " + look.what + ", not a regular file"));
    }
    if (look.kind == Look::Kind::kRegular) {
        // A power cut can leave a new output at its length in zero bytes,
        // where its name reached the disk and its bytes did not (a batch
        // names its new outputs before the one flush at its end): that holds
        // no more than an empty one.
        const bool empty = look.size == 0 || (existing_ == ExistingTarget::kKeepUnlessEmpty &&
                                              HoldsOnlyZeros(target_));
        if (existing_ == ExistingTarget::kKeep ||
            (existing_ == ExistingTarget::kKeepUnlessEmpty && !empty)) {
            keptExisting_ = true;
            return {};
        }
        if (look.readOnly) {
            return Status::Failed(Failure("the file is read-only"));
        }
        if (look.size == 0 && look.heldByAWriter) {
            // Another run's claim on the name, its output still to come: it
            // is no empty output to fill, and replacing it would only have
            // that run's file replace ours a moment later.
            if (existing_ != ExistingTarget::kReplace) {
                keptExisting_ = true;
                return {};
            }
            return Status::Failed(Failure("another run is writing it right now"));
        }
        onlyIfStillEmpty_ = existing_ == ExistingTarget::kKeepUnlessEmpty;
        emptySize_ = look.size;
        emptyDevice_ = look.device;
        emptyInode_ = look.inode;
        targetExisted_ = true;
        replacesContents_ = look.size > 0;
    }
    folder_ = FolderOf(target_);
    return OpenReplacement(look);
}

bool PreparedFile::HoldsOnlyZeros(const std::string& path) {
    int fd = -1;
    std::uint64_t size = 0;
    int reason = 0;
    if (OpenRegularFile(path, fd, size, reason) != OpenedForReading::kOpened) {
        return false;
    }
    char buffer[1 << 16];
    std::uint64_t read = 0;
    bool zeros = size > 0;
    while (zeros && read < size) {
        const std::int64_t n = ReadFileAt(fd, buffer, sizeof buffer, read);
        zeros = n > 0 && std::all_of(buffer, buffer + n, [](char c) { return c == 0; });
        read += n > 0 ? static_cast<std::uint64_t>(n) : 0;
    }
    CloseRegularFile(fd);
    return zeros;
}

Status PreparedFile::Append(std::string_view bytes) {
    const int reason = fd_ < 0 ? EBADF : WriteBytes(bytes);
    if (reason != 0) {
        Discard();
        return Status::Failed(Failure(Reason(reason)));
    }
    return {};
}

std::string PreparedFile::CreationFailure(int reason) const {
    bool isFolder = false;
    if (const int missing = LookAtFolder(isFolder); missing != 0) {
        return missing == ENOENT || missing == ENOTDIR
                   ? Failure("the folder " + Quoted(folder_) + " does not exist")
                   : Failure(Reason(missing));
    }
    if (!isFolder) {
        return Failure(Quoted(folder_) + " is not a folder");
    }
    if (reason == ENOENT) {
        return Failure("the folder " + Quoted(folder_) + " does not take new files");
    }
    return Failure(Reason(reason));
}

Status PreparedFile::Finish() {
    if (fd_ < 0) {
        return Status::Failed(Failure("it was never opened"));
    }
    if (kind_ == Kind::kInPlace) {
        const int reason = CloseFile();
        kind_ = reason == 0 ? Kind::kInPlace : Kind::kNone;
        return reason == 0 ? Status() : Status::Failed(Failure(Reason(reason)));
    }
    // The file stays open, and so locked, until it is committed.
    if (flusher_ == nullptr || place_.eachFile) {
        if (const int reason = FlushBytes(); reason != 0) {
            Discard();
            return Status::Failed(
                Failure("its bytes could not be flushed to the disk: " + Reason(reason)));
        }
    }
    return {};
}

Status PreparedFile::CommitNamed() {
    if (onlyIfStillEmpty_) {
        return ReplaceIfStillEmpty();
    }
    if (!targetExisted_ && existing_ != ExistingTarget::kReplace) {
        return NameWithoutReplacing();
    }
    return RenameOverTarget();
}

Status PreparedFile::Renamed() {
    ForgetTemporary(temporary_);
    temporary_.clear();
    Discard();
    return {};
}

Status PreparedFile::KeepWhatAppeared() {
    if (TargetIsAFile()) {
        keptExisting_ = true;
        return {};
    }
    return Status::Failed(Failure("something that is not a regular file took its place meanwhile"));
}

Status PreparedFile::RenameOverTarget() {
    if (const int reason = NameTemporary(true); reason != 0) {
        Discard();
        return Status::Failed(Failure(Reason(reason)));
    }
    return Renamed();
}

Status PreparedFile::NameWithoutReplacing() {
    const int reason = NameTemporary(false);
    if (reason == 0) {
        return Renamed();
    }
    Discard();
    return reason == EEXIST ? KeepWhatAppeared() : Status::Failed(Failure(Reason(reason)));
}

Status PreparedFile::ReplaceIfStillEmpty() {
    // The empty file may have been filled in by hand while this one was
    // written, or another run may be about to fill it: then it is kept.
    int held = -1;
    Emptiness now = HoldIfStillEmpty(held);
    // One of zero bytes only must still hold nothing else.
    if (now == Emptiness::kStillEmpty && emptySize_ > 0 && !HoldsOnlyZeros(target_)) {
        ReleaseHold(std::exchange(held, -1));
        now = Emptiness::kChanged;
    }
    switch (now) {
        case Emptiness::kGone:
            return NameWithoutReplacing();
        case Emptiness::kChanged:
            Discard();
            return KeepWhatAppeared();
        case Emptiness::kStillEmpty:
            break;
    }
    const Status renamed = RenameOverTarget();
    ReleaseHold(held);  // once the new file stands there
    return renamed;
}

Status PreparedFile::Commit() {
    Status committed;
    switch (kind_) {
        case Kind::kUnnamed:
            committed = CommitUnnamed();
            break;
        case Kind::kNamedTemporary:
            committed = CommitNamed();
            break;
        case Kind::kInPlace:
            kind_ = Kind::kNone;
            return {};
        case Kind::kNone:
            return Status::Failed(Failure("it was not written"));
    }
    if (!committed || keptExisting_) {
        return committed;
    }
    if (flusher_ == nullptr) {
        if (const Status flushed = FlushFolder(folder_); !flushed) {
            return Status::Failed(flushed.Message() + " " + Quoted(shownPath_) +
                                  " may not be on the disk.");
        }
    } else if (place_.eachFile) {
        flusher_->NamedIn(folder_);
    }
    return {};
}

}  // namespace cantrel
