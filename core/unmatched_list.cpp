/*
 * Keeps each record as a time value and a syllable number, and turns them into text only when an
 * item is shown or compared. Add resolves the two syllable bytes through SyllableFor, then asks
 * ReadTheSame about the last entry before it stores anything. Prune compares parsed tags, compacts
 * the entries in place and leaves Truncate to cut the chunks and size_ together. Syllables are not
 * removed by pruning, so the numbers held in the remaining entries stay valid.
 */
#include "core/unmatched_list.h"

#include <algorithm>
#include <bitset>

#include "core/time_tag.h"
#include "core/unit_search.h"

namespace cantrel {

namespace {

// Up to this many distinct syllables are looked up one by one; a song rarely
// gives up on more.
constexpr std::size_t kFewSyllables = 16;
constexpr std::size_t kBytePairs = 1 << 16;

void TagOf(std::uint16_t timeValue, char16_t (&tag)[kTimeTagLength]) {
    FormatTimeTagInto(KasRecord::SecondsOf(timeValue), tag);
}

// The fields of a time value's tag: equal fields mean equal tags, which is
// what an item's text holds.
TagTime TagTimeOf(std::uint16_t timeValue) {
    char16_t tag[kTimeTagLength];
    TagOf(timeValue, tag);
    // Dereferenced unchecked: this relies on a formatted tag reading back as well formed.
    return *ReadWellFormedTag(std::u16string_view(tag, kTimeTagLength));
}

}  // namespace

// Searches linearly up to 16 syllables and through a table indexed by the byte pair after that.
// `text` is used only when the pair is new.
std::uint16_t UnmatchedList::SyllableFor(std::uint16_t bytes, std::u16string_view text) {
    if (syllableOfBytes_.empty()) {
        for (std::size_t k = 0; k < syllables_.size(); ++k) {
            if (syllables_[k].bytes == bytes) {
                return static_cast<std::uint16_t>(k);
            }
        }
    } else {
        // The table starts out as zeros, so a pair not yet added points at syllable 0, and only
        // the comparison of bytes tells this from a real hit. With 0x4869 as syllable 0, looking
        // up 0x4C61 yields 0, the bytes differ, and the pair is added.
        const std::uint16_t known = syllableOfBytes_[bytes];
        if (known < syllables_.size() && syllables_[known].bytes == bytes) {
            return known;
        }
    }
    // At most one syllable per byte pair, so the number fits in 16 bits.
    const auto added = static_cast<std::uint16_t>(syllables_.size());
    // The start is the pool's length before the append below, so the two statements must keep this
    // order.
    syllables_.push_back({bytes, static_cast<std::uint32_t>(syllableTexts_.size()),
                          static_cast<std::uint32_t>(text.size())});
    syllableTexts_.append(text);
    // The 17th syllable triggers the build, which covers the one just added; later ones set their
    // own slot.
    if (syllableOfBytes_.empty() && syllables_.size() > kFewSyllables) {
        syllableOfBytes_.assign(kBytePairs, 0);
        for (std::size_t k = 0; k < syllables_.size(); ++k) {
            syllableOfBytes_[syllables_[k].bytes] = static_cast<std::uint16_t>(k);
        }
    } else if (!syllableOfBytes_.empty()) {
        syllableOfBytes_[bytes] = added;
    }
    return added;
}

// The view points into syllableTexts_, so it must not be held across a call that may append a new
// syllable.
std::u16string_view UnmatchedList::SyllableText(std::uint16_t syllable) const {
    const Syllable& entry = syllables_[syllable];
    return std::u16string_view(syllableTexts_).substr(entry.start, entry.length);
}

// Different numbers can still read alike, because syllables are numbered by bytes and not by text.
// Different time values can likewise format to one tag, so the tags decide when the values differ.
bool UnmatchedList::ReadTheSame(const Entry& a, const Entry& b) const {
    if (a.syllable != b.syllable && SyllableText(a.syllable) != SyllableText(b.syllable)) {
        return false;
    }
    if (a.timeValue == b.timeValue) {
        return true;
    }
    char16_t first[kTimeTagLength];
    char16_t second[kTimeTagLength];
    TagOf(a.timeValue, first);
    TagOf(b.timeValue, second);
    return std::equal(first, first + kTimeTagLength, second);
}

void UnmatchedList::Add(const KasRecord& record, std::u16string_view syllable) {
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // other byte. 0x48 and 0x69 give 0x4869.
    const auto bytes =
        static_cast<std::uint16_t>(static_cast<unsigned char>(record.syllable[0]) << 8 |
                                   static_cast<unsigned char>(record.syllable[1]));
    const Entry entry{record.TimeValue(), SyllableFor(bytes, syllable)};
    // Only the last item is compared, so an equal one further back does not stop the addition.
    if (size_ > 0 && ReadTheSame(At(size_ - 1), entry)) {
        return;
    }
    if (chunks_.empty() || chunks_.back().size() == kChunk) {
        chunks_.emplace_back();
        // Most songs' whole list fits the first few entries of the first chunk.
        chunks_.back().reserve(chunks_.size() == 1 ? 16 : kChunk);
    }
    chunks_.back().push_back(entry);
    ++size_;
}

void UnmatchedList::AppendItem(std::size_t index, std::u16string& out) const {
    const Entry& entry = At(index);
    char16_t tag[kTimeTagLength];
    TagOf(entry.timeValue, tag);
    out.append(tag, kTimeTagLength);
    out.append(SyllableText(entry.syllable));
}

std::u16string UnmatchedList::Item(std::size_t index) const {
    std::u16string item;
    AppendItem(index, item);
    return item;
}

// Meant for shrinking only: a larger size would add zeroed entries that no record stands behind.
void UnmatchedList::Truncate(std::size_t size) {
    size_ = size;
    // Rounds up, so the last chunk is never left empty, which Add's test for a full chunk counts
    // on. A size of 16385 gives 2 chunks with 1 entry in the last; a size of 0 gives none.
    chunks_.resize((size + kChunk - 1) / kChunk);
    if (!chunks_.empty()) {
        chunks_.back().resize(size - (chunks_.size() - 1) * kChunk);
    }
}

// Items' tags are always well formed, "[dd:dd.dd]", so one pass over the
// text's well-formed tags finds every tag the list asks about.
void UnmatchedList::Prune(std::u16string_view text) {
    if (empty()) {
        return;
    }
    struct Asked {
        TagTime tag;
        std::uint16_t timeValue;
    };
    // Each time value is asked about once, however often it is listed.
    std::vector<Asked> asked;
    // Indexed by time value without a bounds check, so every value must stay below
    // kTimeValueCount.
    std::bitset<kTimeValueCount> listed;
    for (const std::vector<Entry>& chunk : chunks_) {
        for (const Entry& entry : chunk) {
            if (!listed[entry.timeValue]) {
                listed.set(entry.timeValue);
                asked.push_back({TagTimeOf(entry.timeValue), entry.timeValue});
            }
        }
    }
    auto byTag = [](const Asked& a, const Asked& b) { return a.tag < b.tag; };
    std::sort(asked.begin(), asked.end(), byTag);

    std::bitset<kTimeValueCount> found;
    bool anyFound = false;
    // The search resumes one unit after each bracket, even after a bad tag, so "[[01:02.40]" is
    // still found at its second bracket.
    for (std::size_t k = FindUnit(text, u'['); k != std::u16string_view::npos;
         k = FindUnit(text, u'[', k + 1)) {
        const std::optional<TagTime> tag = ReadWellFormedTag(text.substr(k, kTimeTagLength));
        if (!tag) {
            continue;
        }
        // byTag ignores the probe's time value of 0. Several time values can share one tag, so the
        // whole range is marked as found.
        const auto [first, last] =
            std::equal_range(asked.begin(), asked.end(), Asked{*tag, 0}, byTag);
        for (auto hit = first; hit != last; ++hit) {
            found.set(hit->timeValue);
            anyFound = true;
        }
    }
    if (!anyFound) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < size_; ++k) {
        // `kept` never passes k, so a write cannot reach an entry still to be read. If the second
        // of three items is found, the third moves to index 1 and the list is cut to 2.
        const Entry entry = At(k);
        if (!found[entry.timeValue]) {
            At(kept++) = entry;
        }
    }
    Truncate(kept);
}

// Compares text because syllable numbers depend on the order in which each list met its syllables.
bool operator==(const UnmatchedList& a, const UnmatchedList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    std::u16string first;
    std::u16string second;
    for (std::size_t k = 0; k < a.size(); ++k) {
        first.clear();
        second.clear();
        a.AppendItem(k, first);
        b.AppendItem(k, second);
        if (first != second) {
            return false;
        }
    }
    return true;
}

}  // namespace cantrel
