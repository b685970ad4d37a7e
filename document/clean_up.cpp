#include "document/clean_up.h"

#include <string_view>

#include "core/time_tag.h"

namespace cantrel {

namespace {

constexpr std::size_t kNotFound = std::u16string::npos;

// One line of the scan: its text and where the next line starts.
struct ScanLine {
    std::u16string_view text;
    std::size_t next;
};

ScanLine LineAt(const std::u16string& text, std::size_t start) {
    std::size_t end = text.find(u"\r\n", start);
    if (end == kNotFound) {
        return {std::u16string_view(text).substr(start), text.size()};
    }
    return {std::u16string_view(text).substr(start, end - start), end + 2};
}

// The scan ends once its position reaches the text's last character.
bool ScanGoesOn(const std::u16string& text, std::size_t start) {
    return start + 1 < text.size();
}

// Times in the text are hundredths, and a gap equal to the threshold must
// count as reaching it even when the subtraction lands a hair below.
bool GapReaches(double gap, double threshold) {
    constexpr double kTolerance = 1e-6;
    return gap >= threshold - kTolerance;
}

}  // namespace

void RemoveUntaggedLines(std::u16string& text) {
    std::u16string kept;
    kept.reserve(text.size());
    std::size_t start = 0;
    while (ScanGoesOn(text, start)) {
        ScanLine line = LineAt(text, start);
        if (IsTaggedForCleanUp(line.text)) {
            kept.append(text, start, line.next - start);
        }
        start = line.next;
    }
    kept.append(text, start);
    text = std::move(kept);
}

void AddEmptyLines(std::u16string& text, double afterSeconds, double slackSeconds) {
    constexpr std::u16string_view kEmptyLineEnd = u"] \r\n";
    std::u16string result;
    result.reserve(text.size() + text.size() / 8);
    double previous = 0.0;
    std::size_t start = 0;
    while (ScanGoesOn(text, start)) {
        ScanLine line = LineAt(text, start);
        if (IsTaggedForCleanUp(line.text)) {
            double time = ReadTimeTag(line.text);
            if (GapReaches(time - previous, afterSeconds + slackSeconds)) {
                double at = previous + afterSeconds;
                if (at == afterSeconds) {
                    at = 0.0;  // the pause before the first timed line starts at zero
                }
                const bool previousIsEmptyTimedLine =
                    result.size() >= kEmptyLineEnd.size() &&
                    std::u16string_view(result).substr(result.size() - kEmptyLineEnd.size()) ==
                        kEmptyLineEnd;
                if (!previousIsEmptyTimedLine) {
                    result += FormatTimeTag(at);
                    result += u" \r\n";
                }
            }
            previous = time;
        }
        result.append(text, start, line.next - start);
        start = line.next;
    }
    result.append(text, start);
    text = std::move(result);
}

}  // namespace cantrel
