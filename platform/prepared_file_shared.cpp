#include <utility>

#include "platform/path_text.h"
#include "platform/prepared_file.h"

// What a prepared file does the same way on every system; the work with
// files is in prepared_file.cpp and windows/prepared_file.cpp.
namespace cantrel {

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

bool PreparedFile::Prepare(const std::string& path, std::string_view bytes,
                           const WriteOptions& options, bool flush, std::string& error) {
    return Begin(path, options, error) && Append(bytes, error) && Finish(flush, error);
}

}  // namespace cantrel
