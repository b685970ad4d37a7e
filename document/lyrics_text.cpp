#include "document/lyrics_text.h"

#include <algorithm>

#include "core/unit_search.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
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

}  // namespace

DecodedText DecodeSongText(std::string_view bytes, const TextCodec& codePage) {
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return {FromUtf8(bytes.substr(kUtf8Mark.size())), true};
    }
    if (!IsAscii(bytes) && IsValidUtf8(bytes)) {
        return {FromUtf8(bytes), true};
    }
    return {codePage.Decode(bytes), false};
}

LyricsLines CollectLyricLines(std::u16string_view decoded) {
    LyricsLines lines;
    lines.text.reserve(decoded.size() + 2);  // rarely more than the text and a last CR LF
    std::size_t position = 0;
    while (position < decoded.size()) {
        std::size_t cr = FindUnit(decoded, u'\r', position);
        std::size_t end = cr == std::u16string_view::npos ? decoded.size() : cr;
        std::u16string_view line = decoded.substr(position, end - position);
        position = end;
        if (position < decoded.size()) {
            ++position;  // the CR
            if (position < decoded.size() && decoded[position] == u'\n') {
                ++position;
            }
        }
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

LyricsLines CollectLyricLines(std::u16string&& text) {
    // Each kept line moves down over what was already read. Only a line that
    // ended in a lone CR grows (by the LF it gets), and only when nothing was
    // dropped before it can that reach text not yet read: from there on the
    // lines are collected into a copy.
    LyricsLines lines;
    std::size_t kept = 0;  // length of the finished lines at the front
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        const std::size_t cr = FindUnit(text, u'\r', position);
        const std::size_t end = cr == std::u16string::npos ? text.size() : cr;
        position = end;
        if (position < text.size()) {
            ++position;  // the CR
            if (position < text.size() && text[position] == u'\n') {
                ++position;
            }
        }
        const std::u16string_view line(text.data() + start, end - start);
        if (line == kEndOfLyrics) {
            break;
        }
        if (IsBlank(line)) {
            continue;
        }
        if (kept + line.size() + 2 > position && position < text.size()) {
            LyricsLines rest = CollectLyricLines(std::u16string_view(text).substr(start));
            text.resize(kept);
            text += rest.text;
            lines.text = std::move(text);
            lines.count += rest.count;
            return lines;
        }
        std::copy(line.begin(), line.end(), text.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += line.size();
        ++lines.count;
        if (kept + 2 > text.size()) {
            // The last line, which had no CR LF or a lone CR: the text grows,
            // and nothing is left to read.
            text.resize(kept);
            text += u"\r\n";
            kept += 2;
            break;
        }
        text[kept++] = u'\r';
        text[kept++] = u'\n';
    }
    text.resize(kept);
    lines.text = std::move(text);
    return lines;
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
    std::int64_t line = 1;
    for (std::size_t k = 0; k + 1 < text.size() && k < index; ++k) {
        if (text[k] == u'\r' && text[k + 1] == u'\n') {
            ++line;
        }
    }
    return line;
}

}  // namespace cantrel
