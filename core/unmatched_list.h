#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/kas_records.h"

namespace cantrel {

// The records a matching pass gave up on, in the order it gave them up, each
// shown as its tag and its syllable: "[01:02.40]Hi".
//
// A song that fits its lyrics badly gives up five records for every line, and
// a lyrics file of a few megabytes holds millions of lines. So an item is kept
// as the four bytes that decide its text, the record's time value and the
// number of its syllable, and each syllable's text is kept once however often
// it recurs. Items sit in chunks of a fixed size: a growing list never copies
// what it already holds.
class UnmatchedList {
  public:
    // Adds a record whose two syllable bytes read as `syllable`, unless the
    // last item reads exactly the same (two records can read the same with
    // different bytes). The same bytes must always read as the same text.
    void Add(const KasRecord& record, std::u16string_view syllable);

    // Drops every item whose tag occurs anywhere in `text`: those records
    // found their line after all, typically after a rewind.
    void Prune(std::u16string_view text);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Item `index` as the user sees it, appended to `out`.
    void AppendItem(std::size_t index, std::u16string& out) const;
    std::u16string Item(std::size_t index) const;

    // Calls `visit` with each item in order, as a std::u16string_view that
    // lasts until the next call; one buffer serves the whole list.
    template <typename Visit>
    void ForEach(Visit visit) const {
        std::u16string item;
        for (std::size_t k = 0; k < size_; ++k) {
            item.clear();
            AppendItem(k, item);
            visit(std::u16string_view(item));
        }
    }

    // The same for each distinct item, at its first place: a record read
    // again after a rewind is listed again, and a list of millions may hold
    // only a handful of records.
    template <typename Visit>
    void ForEachDistinct(Visit visit) const {
        // A time value takes 15 bits, a syllable's number 16.
        static_assert(kTimeValueCount <= (1u << 15));
        std::unordered_set<std::uint32_t> seen;
        std::u16string item;
        for (std::size_t k = 0; k < size_; ++k) {
            const Entry& entry = At(k);
            const std::uint32_t key = (std::uint32_t{entry.syllable} << 15) | entry.timeValue;
            if (!seen.insert(key).second) {
                continue;
            }
            item.clear();
            AppendItem(k, item);
            visit(std::u16string_view(item));
        }
    }

    // Two lists are equal when they read the same, item by item.
    friend bool operator==(const UnmatchedList& a, const UnmatchedList& b);

  private:
    struct Entry {
        std::uint16_t timeValue;
        std::uint16_t syllable;  // index into syllables_
    };
    struct Syllable {
        std::uint16_t bytes;  // the record's two bytes, first byte high
        std::uint32_t start;  // of its text in syllableTexts_
        std::uint32_t length;
    };

    static constexpr std::size_t kChunk = 1 << 14;

    const Entry& At(std::size_t index) const { return chunks_[index / kChunk][index % kChunk]; }
    Entry& At(std::size_t index) { return chunks_[index / kChunk][index % kChunk]; }
    std::uint16_t SyllableFor(std::uint16_t bytes, std::u16string_view text);
    std::u16string_view SyllableText(std::uint16_t syllable) const;
    bool ReadTheSame(const Entry& a, const Entry& b) const;
    void Truncate(std::size_t size);

    std::vector<std::vector<Entry>> chunks_;  // all but the last hold kChunk entries
    std::size_t size_ = 0;
    std::vector<Syllable> syllables_;
    std::u16string syllableTexts_;
    // Built once a song has more than a few distinct syllables: the syllable
    // of every possible byte pair, valid where that syllable's bytes agree.
    std::vector<std::uint16_t> syllableOfBytes_;
};

}  // namespace cantrel
