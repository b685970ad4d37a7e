#pragma once

#include <cstdint>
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

    // The record from its four bytes as the file holds them.
    static KasRecord FromBytes(const char* bytes) {
        KasRecord record;
        record.b0 = static_cast<std::uint8_t>(bytes[0]);
        record.b1 = static_cast<std::uint8_t>(bytes[1]);
        record.syllable[0] = bytes[2];
        record.syllable[1] = bytes[3];
        return record;
    }
};

// Time values run from 0 to 64 * 255 + 255.
inline constexpr std::size_t kTimeValueCount = 64 * 255 + 255 + 1;

inline constexpr std::size_t kKasRecordSize = 4;
inline constexpr std::size_t kRewindRecords = 5;
inline constexpr std::size_t kRewindBytes = kRewindRecords * kKasRecordSize;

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

}  // namespace cantrel
