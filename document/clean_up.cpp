#include "document/clean_up.h"

#include <string_view>

#include "core/line_walk.h"
#include "core/time_tag.h"

namespace cantrel {

namespace {

// The scan ends once its position reaches the text's last character (so a
// last line of one character without a line end is never examined), and
// what is left from there is kept as it is.
bool ScanGoesOn(const std::u16string& text, const LineWalk& lines) {
    return lines.Position() + 1 < text.size();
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
    LineWalk lines(text, LineEnds::kCrLf);
    while (ScanGoesOn(text, lines)) {
        const WalkedLine line = lines.Next();
        if (IsTaggedForCleanUp(line.text)) {
            kept.append(text, line.start, line.next - line.start);
        }
    }
    kept.append(text, lines.Position());
    text = std::move(kept);
}

void AddEmptyLines(std::u16string& text, double afterSeconds, double slackSeconds) {
    constexpr std::u16string_view kEmptyLineEnd = u"] \r\n";
    std::u16string result;
    result.reserve(text.size() + text.size() / 8);
    double previous = 0.0;
    LineWalk lines(text, LineEnds::kCrLf);
    while (ScanGoesOn(text, lines)) {
        const WalkedLine line = lines.Next();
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
        result.append(text, line.start, line.next - line.start);
    }
    result.append(text, lines.Position());
    text = std::move(result);
}

}  // namespace cantrel
