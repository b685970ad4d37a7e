// "Re-Do Matching" on an already tagged text (any characters, odd line ends,
// tags in odd places), again and again. The pass must always end, and where
// no line starts with two tag-shaped prefixes and no line is empty, a second
// pass over the first pass's result changes nothing. The result never
// outgrows the text and one tag for each line. The placement of timings
// on that text keeps its promises whatever the timings: each timing once,
// each line once, within the text, lines rising with the times, and no two
// sure ones within a second.
#include <cstdint>
#include <set>
#include <vector>

#include "core/kas_records.h"
#include "core/matching_pass.h"
#include "core/placement.h"
#include "fuzz_checks.h"

using namespace cantrel;
using fuzz::Require;

namespace {

bool TagShaped(std::u16string_view text) {
    return text.size() >= 10 && text[0] == u'[' && text[9] == u']';
}

// The pass strips one tag-shaped prefix at each look at a line; a line with
// two can lose both in one pass and only one in the next. An empty line reads
// as the start of the line below it and takes that line's tag, which the next
// pass sees as a line of its own.
bool SecondPassMustAgree(std::u16string_view text) {
    for (std::u16string_view line : fuzz::SplitCrLf(text)) {
        if (line.empty() || (line.size() > 10 && TagShaped(line) && TagShaped(line.substr(10)))) {
            return false;
        }
    }
    // A text ending in an empty line has CR LF CR LF at its end.
    return text.size() < 4 || text.substr(text.size() - 4) != u"\r\n\r\n";
}

// Timings made straight from the record bytes, so that any time and any
// two characters reach the placement, close together or far apart.
std::vector<UnmatchedTiming> TimingsOf(std::string_view kas) {
    std::vector<UnmatchedTiming> timings;
    for (std::size_t k = 0; k + 3 < kas.size(); k += 4) {
        UnmatchedTiming timing;
        timing.hundredths =
            (static_cast<unsigned char>(kas[k]) << 8 | static_cast<unsigned char>(kas[k + 1])) * 7;
        timing.syllable = fuzz::Latin1(kas.substr(k + 2, 2));
        timings.push_back(std::move(timing));
    }
    return timings;
}

void CheckPlacements(std::u16string_view text, const std::vector<UnmatchedTiming>& timings) {
    const std::vector<PlacementSuggestion> placed = SuggestPlacements(text, timings);
    const std::size_t lineCount = fuzz::SplitCrLf(text).size();
    std::set<std::int64_t> lines;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const PlacementSuggestion& s = placed[k];
        Require(s.timing < timings.size(), "a suggestion names a timing given");
        Require(k == 0 || placed[k - 1].timing < s.timing,
                "suggestions come in the timings' order, one each");
        Require(s.line >= 1 && static_cast<std::size_t>(s.line) <= lineCount,
                "a suggestion names a line of the text");
        Require(lines.insert(s.line).second, "no two suggestions share a line");
        for (std::size_t j = 0; j < k; ++j) {
            const std::int64_t apart =
                timings[s.timing].hundredths - timings[placed[j].timing].hundredths;
            Require(s.confidence == Confidence::kMaybe ||
                        placed[j].confidence == Confidence::kMaybe || apart >= 100 || apart <= -100,
                    "no two sure suggestions lie within a second");
            Require(apart != 0 && (apart > 0) == (s.line > placed[j].line),
                    "the suggested lines rise with the timings' times");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t kasSize = (static_cast<std::size_t>(data[0]) * 4) % size;
    const std::string kas(input.substr(1, kasSize));
    // Text as UTF-16: each pair of bytes is one character, so anything can
    // appear, tags and line ends included.
    std::u16string text;
    for (std::size_t k = 1 + kasSize; k + 1 < size; k += 2) {
        text += static_cast<char16_t>(data[k] | (data[k + 1] << 8));
    }
    auto decode = [](std::string_view bytes) { return fuzz::Latin1(bytes); };

    KasBytesSource firstRecords(kas);
    const MatchOutcome first = RunMatchingPass(text, firstRecords, decode);
    // The pass reserves its result once, as the text and a tag for each line.
    std::size_t lineEnds = 0;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos;
         at = text.find(u"\r\n", at + 2)) {
        ++lineEnds;
    }
    Require(first.text.size() <= text.size() + 10 * (lineEnds + 1),
            "the result fits the room reserved for it");
    KasBytesSource secondRecords(kas);
    const MatchOutcome second = RunMatchingPass(first.text, secondRecords, decode);
    KasBytesSource thirdRecords(kas);
    (void)RunMatchingPass(second.text, thirdRecords, decode);
    if (SecondPassMustAgree(text)) {
        Require(second.text == first.text, "a second pass leaves the first pass's text alone");
    }
    const std::vector<UnmatchedTiming> timings = TimingsOf(kas);
    CheckPlacements(first.text, timings);
    CheckPlacements(text, timings);
    return 0;
}
