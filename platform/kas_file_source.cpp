#include "platform/kas_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cantrel {

std::string CannotReadKas(const std::string& path, int error) {
    return "Cannot read the karaoke file \"" + path + "\": " +
           (error == ENOENT ? std::string("it does not exist")
                            : std::string(std::strerror(error))) +
           ".";
}

std::unique_ptr<KasFileSource> KasFileSource::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "No karaoke file is open.";
        return nullptr;
    }
    const std::string quoted = "Cannot read the karaoke file \"" + path + "\": ";
    // Opening without blocking, so a pipe in the file's place cannot hang us
    // before the check below turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = CannotReadKas(path, errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = quoted + (S_ISDIR(info.st_mode) ? "it is a folder." : "it is not a normal file.");
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<KasFileSource>(
        new KasFileSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

KasFileSource::~KasFileSource() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool KasFileSource::AtEnd() {
    return failed_ || size_ - position_ < kKasRecordSize;
}

bool KasFileSource::Fill() {
    // Timing lists are small: most files are read whole with one call.
    constexpr std::uint64_t kBlock = 1 << 16;
    if (!block_) {
        blockCapacity_ =
            static_cast<std::size_t>(std::min(kBlock, std::max<std::uint64_t>(size_, 4)));
        block_ = std::make_unique_for_overwrite<char[]>(blockCapacity_);
    }
    blockStart_ = position_;
    std::size_t filled = 0;
    while (filled < blockCapacity_) {
        ssize_t n = ::pread(fd_, block_.get() + filled, blockCapacity_ - filled,
                            static_cast<off_t>(blockStart_ + filled));
        if (n < 0 && errno == EINTR) {
            continue;
        }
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
    position_ = position_ < kRewindBytes ? 0 : position_ - kRewindBytes;
}

}  // namespace cantrel
