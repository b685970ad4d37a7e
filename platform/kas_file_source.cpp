/*
 * Serves fixed-size records in order from one buffered window of the file. Callers ask AtEnd
 * before each Next; Next takes the record from the window, or has Fill move the window when the
 * record is not wholly inside. Rewind and HoldsNoRecords share that position and window, so one
 * object cannot serve two threads at once.
 */
#include "platform/kas_file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_reading.h"

namespace cantrel {

std::string CannotReadKas(const std::string& path, int error) {
    return "Cannot read the karaoke file \"" + path + "\": " +
           (error == ENOENT ? std::string("it does not exist")
                            : std::string(std::strerror(error))) +
           ".";
}

Result<std::unique_ptr<KasFileSource>> KasFileSource::Open(const std::string& path) {
    using Opened = Result<std::unique_ptr<KasFileSource>>;
    if (path.empty()) {
        return Opened::Failed("No karaoke file is open.");
    }
    int fd = -1;
    std::uint64_t size = 0;
    int reason = 0;
    // Only kOpened hands over a descriptor to close; the new object then owns it until its
    // destructor.
    switch (OpenRegularFile(path, fd, size, reason)) {
        case OpenedForReading::kOpened:
            return Opened(std::unique_ptr<KasFileSource>(new KasFileSource(fd, size)));
        case OpenedForReading::kFolder:
            return Opened::Failed("Cannot read the karaoke file \"" + path + "\": it is a folder.");
        case OpenedForReading::kNotAFile:
            return Opened::Failed("Cannot read the karaoke file \"" + path +
                                  "\": it is not a normal file.");
        case OpenedForReading::kFailed:
            break;
    }
    return Opened::Failed(CannotReadKas(path, reason));
}

KasFileSource::~KasFileSource() {
    if (fd_ >= 0) {
        CloseRegularFile(fd_);
    }
}

bool KasFileSource::AtEnd() {
    // position_ must not exceed size_, or the unsigned difference wraps. A tail shorter than a
    // record counts as the end.
    return failed_ || size_ - position_ < kKasRecordSize;
}

bool KasFileSource::Fill() {
    // Timing lists are small: most files are read whole with one call.
    constexpr std::uint64_t kBlock = 1 << 16;
    // Allocated once, at a size the file decides: 1000 bytes for a 1000-byte file, 65536 for a
    // 200000-byte one.
    if (!block_) {
        blockCapacity_ =
            static_cast<std::size_t>(std::min(kBlock, std::max<std::uint64_t>(size_, 4)));
        block_ = std::make_unique_for_overwrite<char[]>(blockCapacity_);
    }
    // The window starts at the wanted record, so one cut off by the old window's end is now read
    // whole.
    blockStart_ = position_;
    std::size_t filled = 0;
    while (filled < blockCapacity_) {
        const std::int64_t n =
            ReadFileAt(fd_, block_.get() + filled, blockCapacity_ - filled, blockStart_ + filled);
        // An error ends the filling just as the end of the file does; what was read before it
        // still counts.
        if (n <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    blockSize_ = filled;
    return filled >= kKasRecordSize;
}

KasRecord KasFileSource::Next() {
    const bool inBlock = block_ && position_ >= blockStart_ &&
                         position_ + kKasRecordSize <= blockStart_ + blockSize_;
    if (!inBlock && !Fill()) {
        // The file shrank under us: end the list instead of inventing records.
        failed_ = true;
        return KasRecord::FromBytes(";\0\0\0");
    }
    KasRecord record = KasRecord::FromBytes(block_.get() + (position_ - blockStart_));
    position_ += kKasRecordSize;
    return record;
}

bool KasFileSource::HoldsNoRecords() {
    if (size_ < kKasRecordSize) {
        return true;
    }
    // The first block is read here once and serves the first records too.
    if (!block_ || blockStart_ != 0) {
        // Fill reads from position_, so it is set to 0 for the call and put back, leaving the
        // caller's place in the list unchanged.
        const std::uint64_t reading = position_;
        position_ = 0;
        const bool filled = Fill();
        position_ = reading;
        if (!filled) {
            return true;
        }
    }
    return block_[0] == ';';
}

void KasFileSource::Rewind() {
    // Clamped at the start, since the subtraction would wrap. The window is kept, so stepping back
    // inside it costs no read; failed_ is kept too, so a list that ended early stays ended.
    position_ = position_ < kRewindBytes ? 0 : position_ - kRewindBytes;
}

}  // namespace cantrel
