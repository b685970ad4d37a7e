#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/kas_records.h"
#include "platform/result.h"

namespace cantrel {

// "Cannot read the karaoke file "x": it does not exist." for errno `error`:
// the one sentence every command uses for a karaoke file it cannot open.
std::string CannotReadKas(const std::string& path, int error);

// Records read straight from the file a block at a time, so a huge file costs
// no memory: only the records the matcher asks for are read.
class KasFileSource final : public KasRecordSource {
  public:
    // The records of a file, or a sentence for the user when it cannot be
    // opened for reading.
    static Result<std::unique_ptr<KasFileSource>> Open(const std::string& path);
    ~KasFileSource() override;
    KasFileSource(const KasFileSource&) = delete;
    KasFileSource& operator=(const KasFileSource&) = delete;

    bool AtEnd() override;
    KasRecord Next() override;
    void Rewind() override;

    // True when the file holds not a single timing record: it is empty,
    // shorter than a record, or its first record ends the list.
    bool HoldsNoRecords();

  private:
    KasFileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    bool Fill();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;  // of the next record in the file
    // A window of the file: blockSize_ bytes from blockStart_ on.
    std::unique_ptr<char[]> block_;
    std::size_t blockCapacity_ = 0;
    std::size_t blockSize_ = 0;
    std::uint64_t blockStart_ = 0;
    bool failed_ = false;
};

}  // namespace cantrel
