#include "document/snc_export.h"

#include <vector>

#include "core/line_walk.h"
#include "core/time_tag.h"
#include "document/export_encoding.h"

namespace cantrel {

namespace {

constexpr std::string_view kStartMark = "\xA2\xE2";
constexpr std::string_view kEndMark = "\xA2\xD0";

// Hands each line (up to its CR LF, or the end of the text) to `visit` with
// its 1-based number, until `visit` returns false. The walk runs to the end
// of the text: a text that ends with CR LF has no empty line after it.
template <typename Visit>
void ForEachLine(std::u16string_view text, Visit visit) {
    LineWalk lines(text, LineEnds::kCrLf);
    while (!lines.AtEnd()) {
        const WalkedLine line = lines.Next();
        if (!visit(line.number, line.text)) {
            return;
        }
    }
}

// SNC timestamps have eight digits: hours, minutes, seconds, hundredths.
constexpr std::uint64_t kMostSncMinutes = 100 * 60;

// The line's leading tags, and where its words start. Only real tags count:
// a header such as "[ti:Title]" or a bracketed word makes an untimed line.
struct TimedLine {
    std::vector<PlayerTag> tags;
    std::u16string_view words;
};

void ReadTimedLine(std::u16string_view line, TimedLine& timed) {
    timed.tags.clear();
    while (std::optional<PlayerTag> tag = ReadPlayerTag(line)) {
        timed.tags.push_back(*tag);
        line.remove_prefix(tag->length);
    }
    timed.words = line;
}

void AppendTwoDigits(std::uint64_t value, std::string& bytes) {
    bytes += static_cast<char>('0' + value / 10);
    bytes += static_cast<char>('0' + value % 10);
}

void AppendTimestamp(const PlayerTag& tag, std::string& bytes) {
    bytes += kStartMark;
    // Below 100 minutes the hours stay "00" and the minutes fill their two
    // places, as every player expects; from there on the hours take the rest.
    AppendTwoDigits(tag.minutes < 100 ? 0 : tag.minutes / 60, bytes);
    AppendTwoDigits(tag.minutes < 100 ? tag.minutes : tag.minutes % 60, bytes);
    AppendTwoDigits(static_cast<std::uint64_t>(tag.seconds), bytes);
    AppendTwoDigits(static_cast<std::uint64_t>(tag.hundredths), bytes);
    bytes += kEndMark;
    bytes += "\r\n";
}

bool IsTimeZero(const PlayerTag& tag) {
    return tag.minutes == 0 && tag.seconds == 0 && tag.hundredths == 0;
}

// Appends the entries of timed line `lineNumber`, one a tag, each with the
// words after the last tag (the first line, timed later than zero, gets an
// entry at time zero before them). False, with the character, when the
// encoding cannot hold one.
bool AppendEntries(std::int64_t lineNumber, const TimedLine& line, const TextCodec& codec,
                   std::string& bytes, std::string& words, UnencodableCharacter& problem) {
    if (lineNumber == 1 && !IsTimeZero(line.tags.front())) {
        bytes += kStartMark;
        bytes += "00000000";
        bytes += kEndMark;
        bytes += "\r\n \r\n";
    }
    words.clear();
    if (!codec.Encode(line.words, words, problem)) {
        return false;
    }
    for (const PlayerTag& tag : line.tags) {
        AppendTimestamp(tag, bytes);
        bytes += words;
        bytes += "\r\n";
    }
    return true;
}

}  // namespace

bool BuildSncBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    // The entries are measured before they are written, so the result is
    // allocated once at its size: grown as it goes, a long song's export
    // would pass through a copy and a new buffer twice the size together.
    std::size_t size = 0;
    std::string entry;
    std::string words;
    TimedLine timed;
    bool ok = true;
    ForEachLine(text, [&](std::int64_t lineNumber, std::u16string_view line) {
        ReadTimedLine(line, timed);
        if (timed.tags.empty()) {
            return true;
        }
        for (const PlayerTag& tag : timed.tags) {
            if (tag.minutes >= kMostSncMinutes) {
                error = "Line " + std::to_string(lineNumber) +
                        " has a time of 100 hours or more, which SNC cannot hold. Nothing was "
                        "written.";
                ok = false;
                return false;
            }
        }
        entry.clear();
        UnencodableCharacter problem;
        ok = AppendEntries(lineNumber, timed, codec, entry, words, problem);
        if (!ok) {
            error = UnencodableMessage(problem, lineNumber, codec);
        }
        size += entry.size();
        return ok;
    });
    if (!ok) {
        return false;
    }
    bytes.reserve(size);
    ForEachLine(text, [&](std::int64_t lineNumber, std::u16string_view line) {
        ReadTimedLine(line, timed);
        UnencodableCharacter problem;
        return timed.tags.empty() || AppendEntries(lineNumber, timed, codec, bytes, words, problem);
    });
    return true;
}

}  // namespace cantrel
