#include "core/kas_records.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cantrel {

namespace {

KasRecord FromBytes(const char* bytes) {
    KasRecord record;
    record.b0 = static_cast<std::uint8_t>(bytes[0]);
    record.b1 = static_cast<std::uint8_t>(bytes[1]);
    record.syllable[0] = bytes[2];
    record.syllable[1] = bytes[3];
    return record;
}

constexpr std::uint64_t kRewindBytes = kRewindRecords * kKasRecordSize;

}  // namespace

bool KasBytesSource::AtEnd() {
    return bytes_.size() - position_ < kKasRecordSize;
}

KasRecord KasBytesSource::Next() {
    KasRecord record = FromBytes(bytes_.data() + position_);
    position_ += kKasRecordSize;
    return record;
}

void KasBytesSource::Rewind() {
    position_ = position_ < kRewindBytes ? 0 : position_ - kRewindBytes;
}

std::unique_ptr<KasFileSource> KasFileSource::Open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "No karaoke file is open.";
        return nullptr;
    }
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "Cannot read the karaoke file \"" + path + "\": it does not exist.";
        return nullptr;
    }
    if (fs::is_directory(status)) {
        error = "Cannot read the karaoke file \"" + path + "\": it is a folder.";
        return nullptr;
    }
    if (!fs::is_regular_file(status)) {
        // A pipe or a device would block the reading or never end.
        error = "Cannot read the karaoke file \"" + path + "\": it is not a normal file.";
        return nullptr;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        error = "Cannot read the karaoke file \"" + path + "\": " + std::strerror(errno) + ".";
        return nullptr;
    }
    const std::uint64_t size = fs::file_size(path, ec);
    if (ec) {
        error = "Cannot read the karaoke file \"" + path + "\": " + ec.message() + ".";
        return nullptr;
    }
    return std::unique_ptr<KasFileSource>(new KasFileSource(std::move(stream), size));
}

bool KasFileSource::AtEnd() {
    return size_ - position_ < kKasRecordSize || !stream_;
}

KasRecord KasFileSource::Next() {
    char bytes[kKasRecordSize] = {';', 0, 0, 0};
    // A read that fails (the file shrank under us) yields the end mark, so the
    // pass finishes instead of inventing records.
    stream_.read(bytes, kKasRecordSize);
    if (stream_.gcount() != static_cast<std::streamsize>(kKasRecordSize)) {
        bytes[0] = ';';
    }
    position_ += kKasRecordSize;
    return FromBytes(bytes);
}

void KasFileSource::Rewind() {
    position_ = position_ < kRewindBytes ? 0 : position_ - kRewindBytes;
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(position_));
}

}  // namespace cantrel
