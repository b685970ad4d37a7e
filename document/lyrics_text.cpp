#include "document/lyrics_text.h"

#include <algorithm>

#include "core/line_walk.h"
#include "core/unit_search.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char16_t kReplacement = 0xFFFD;
constexpr std::u16string_view kEndOfLyrics = u"----------------";

bool IsBlank(std::u16string_view line) {
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c == u' '; });
}

// Number of UTF-8 bytes that make up the last `count` characters of `text`.
std::optional<std::size_t> TailBytes(const std::string& text, int count) {
    std::size_t k = text.size();
    for (int seen = 0; seen < count; ++seen) {
        if (k == 0) {
            return std::nullopt;
        }
        --k;
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) {
            --k;
        }
    }
    return text.size() - k;
}

// UTF-16 as Notepad saves it ("Unicode"), after its mark. A unit without
// its partner (an odd last byte, a lone surrogate) becomes U+FFFD, as broken
// UTF-8 does.
std::u16string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const auto first = static_cast<unsigned char>(bytes[k]);
        const auto second = static_cast<unsigned char>(bytes[k + 1]);
        text.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) {
        text.push_back(kReplacement);
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t unit = text[k];
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 &&
            text[k + 1] <= 0xDFFF) {
            ++k;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text[k] = kReplacement;
        }
    }
    return text;
}

// Lyrics lines end at CR LF or a lone CR. Files made on Linux or macOS end
// their lines with LF alone: a text that holds no CR LF at all but holds LF is
// such a file, and each LF ends a line there too; once a text holds a CR LF
// anywhere, a lone LF stays inside its line.
LineEnds LyricsLineEnds(std::u16string_view text) {
    const bool lfEndsLines = FindUnit(text, u'\n') != std::u16string_view::npos &&
                             text.find(u"\r\n") == std::u16string_view::npos;
    return lfEndsLines ? LineEnds::kCrLfCrOrLf : LineEnds::kCrLfOrCr;
}

}  // namespace

MarkOnly HoldsOnlyAMark(std::string_view bytes) {
    if (bytes.empty()) {
        return MarkOnly::kEmpty;
    }
    return bytes == kUtf8Mark || bytes == kUtf16LittleEndianMark || bytes == kUtf16BigEndianMark
               ? MarkOnly::kMarkOnly
               : MarkOnly::kNo;
}

DecodedText DecodeSongText(std::string_view bytes, const TextCodec& codePage) {
    if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark)) {
        return {FromUtf16(bytes.substr(2), bytes.starts_with(kUtf16BigEndianMark)), true};
    }
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return {FromUtf8(bytes.substr(kUtf8Mark.size())), true};
    }
    if (!IsAscii(bytes) && IsValidUtf8(bytes)) {
        return {FromUtf8(bytes), true};
    }
    return {codePage.Decode(bytes), false};
}

namespace {

LyricsLines CollectLines(std::u16string_view decoded, LineEnds ends) {
    LyricsLines lines;
    lines.text.reserve(decoded.size() + 2);  // rarely more than the text and a last CR LF
    LineWalk walk(decoded, ends);
    while (!walk.AtEnd()) {
        const std::u16string_view line = walk.Next().text;
        if (line == kEndOfLyrics) {
            break;
        }
        if (!IsBlank(line)) {
            lines.text.append(line);
            lines.text.append(u"\r\n");
            ++lines.count;
        }
    }
    return lines;
}

}  // namespace

LyricsLines CollectLyricLines(std::u16string_view decoded) {
    return CollectLines(decoded, LyricsLineEnds(decoded));
}

std::u16string NormalizeLineEnds(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size() + text.size() / 32);
    for (std::size_t k = 0; k < text.size(); ++k) {
        char16_t c = text[k];
        if (c == u'\r') {
            result.append(u"\r\n");
            if (k + 1 < text.size() && text[k + 1] == u'\n') {
                ++k;
            }
        } else if (c == u'\n') {
            result.append(u"\r\n");
        } else {
            result.push_back(c);
        }
    }
    return result;
}

std::optional<std::string> LyricsPathFor(const std::string& kasPath) {
    std::optional<std::size_t> tail = TailBytes(kasPath, 3);
    if (!tail) {
        return std::nullopt;
    }
    return kasPath.substr(0, kasPath.size() - *tail) + "txt";
}

std::string ProposedExportName(const std::string& kasPath, std::string_view extension) {
    std::optional<std::size_t> tail = TailBytes(kasPath, 4);
    if (!tail) {
        return std::string();
    }
    return kasPath.substr(0, kasPath.size() - *TailBytes(kasPath, 3)) + std::string(extension);
}

std::int64_t LineNumberAt(std::u16string_view text, std::size_t index) {
    // A character belongs to the line after every CR LF whose CR comes before
    // it (the LF of a CR LF counts as the next line's).
    std::int64_t line = 1;
    LineWalk lines(text, LineEnds::kCrLf);
    while (!lines.AtEnd()) {
        const WalkedLine walked = lines.Next();
        if (!walked.HasLineEnd() || walked.end >= index) {
            break;
        }
        line = walked.number + 1;
    }
    return line;
}

}  // namespace cantrel
