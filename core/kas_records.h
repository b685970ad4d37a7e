#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cantrel {

// One four-byte timing record from the head of a karaoke file.
struct KasRecord {
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    char syllable[2] = {' ', ' '};

    // The record whose first byte is ';' closes the timing list.
    bool IsEndMark() const { return b0 == ';'; }
    // Each time byte carries six bits offset by 64, counting fifths of a second;
    // the two together make one value, which alone decides the record's time
    // (and so its tag).
    std::uint16_t TimeValue() const { return static_cast<std::uint16_t>(64 * b0 + b1); }
    static double SecondsOf(std::uint16_t timeValue) { return (timeValue - 4160.0) / 5.0; }
    double Seconds() const { return SecondsOf(TimeValue()); }
    std::string_view SyllableBytes() const { return {syllable, 2}; }
};

// Time values run from 0 to 64 * 255 + 255.
inline constexpr std::size_t kTimeValueCount = 64 * 255 + 255 + 1;

inline constexpr std::size_t kKasRecordSize = 4;
inline constexpr std::size_t kRewindRecords = 5;

// Sequential access to the timing list, with the one step back the matcher
// needs: after giving up a line it reads the last five records again.
class KasRecordSource {
  public:
    virtual ~KasRecordSource() = default;
    // True once no further whole record can be read; a trailing partial record
    // of one to three bytes is not a record.
    virtual bool AtEnd() = 0;
    virtual KasRecord Next() = 0;
    // Moves back five records, but never before the first byte.
    virtual void Rewind() = 0;
};

// Records held in memory (tests, fuzzing, generated songs).
class KasBytesSource final : public KasRecordSource {
  public:
    explicit KasBytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
    bool AtEnd() override;
    KasRecord Next() override;
    void Rewind() override;

  private:
    std::string bytes_;
    std::size_t position_ = 0;
};

// "Cannot read the karaoke file "x": it does not exist." for errno `error`:
// the one sentence every command uses for a karaoke file it cannot open.
std::string CannotReadKas(const std::string& path, int error);

// Records read straight from the file a block at a time, so a huge file costs
// no memory: only the records the matcher asks for are read.
class KasFileSource final : public KasRecordSource {
  public:
    // Returns null and sets `error` (a sentence for the user) when the file
    // cannot be opened for reading.
    static std::unique_ptr<KasFileSource> Open(const std::string& path, std::string& error);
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
