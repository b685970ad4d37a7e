#include "document/snc_export.h"

#include "core/line_walk.h"
#include "core/time_tag.h"
#include "document/export_encoding.h"

namespace cantrel {

namespace {

constexpr std::string_view kStartMark = "\xA2\xE2";
constexpr std::string_view kEndMark = "\xA2\xD0";
constexpr std::u16string_view kTimeZero = u"[00:00.00]";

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

// Appends the entry of tagged line `lineNumber` (the first line tagged later
// than zero gets an entry at time zero before it). False, with the character,
// when the code page cannot hold one.
bool AppendEntry(std::int64_t lineNumber, std::u16string_view line, const TextCodec& codec,
                 std::string& bytes, UnencodableCharacter& problem) {
    if (lineNumber == 1 && line.substr(0, kTimeTagLength) != kTimeZero) {
        bytes += kStartMark;
        bytes += "00000000";
        bytes += kEndMark;
        bytes += "\r\n \r\n";
    }
    // Minutes, seconds and hundredths as the tag writes them, together
    // with the words after it.
    const std::u16string_view pieces[] = {line.substr(1, 2), line.substr(4, 2), line.substr(7, 2)};
    bytes += kStartMark;
    bytes += "00";
    for (std::u16string_view piece : pieces) {
        if (!codec.Encode(piece, bytes, problem)) {
            return false;
        }
    }
    bytes += kEndMark;
    bytes += "\r\n";
    const bool ok = codec.Encode(line.substr(kTimeTagLength), bytes, problem);
    bytes += "\r\n";
    return ok;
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
    bool ok = true;
    ForEachLine(text, [&](std::int64_t lineNumber, std::u16string_view line) {
        if (!IsTaggedForSnc(line)) {
            return true;
        }
        entry.clear();
        UnencodableCharacter problem;
        ok = AppendEntry(lineNumber, line, codec, entry, problem);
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
        UnencodableCharacter problem;
        return !IsTaggedForSnc(line) || AppendEntry(lineNumber, line, codec, bytes, problem);
    });
    return true;
}

std::optional<std::int64_t> FirstLineTooLongForSnc(std::u16string_view text) {
    std::optional<std::int64_t> found;
    ForEachLine(text, [&](std::int64_t lineNumber, std::u16string_view line) {
        // Only the minutes count: "[100:" is refused whatever follows it.
        if (TagMinuteDigits(line) > 2) {
            found = lineNumber;
        }
        return !found;
    });
    return found;
}

std::optional<Message> ExportSnc(const SongState& state, const std::string& path,
                                 const DocumentSettings& settings) {
    return WriteExport(state, path, settings, ExportFormat::kSnc);
}

}  // namespace cantrel
