/*
 * Assembles an LRC file in one buffer: byte-order mark, header lines, then the encoded text. The
 * size is tested before encoding, to refuse hopeless input early, and again on the finished bytes.
 * When BuildLrcBytes fails it leaves the buffer empty and a sentence in `error`.
 */
#include "document/lrc_export.h"

#include "core/time_tag.h"
#include "document/export_encoding.h"
#include "document/lyrics_loading.h"
#include "document/lyrics_text.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

// `size` is the file's size, or with `atLeast` a lower bound of it.
bool TooLargeToReadBack(std::uint64_t size, bool atLeast, std::string& error) {
    // A file of exactly the limit passes. The shift by 20 in the message turns bytes into whole
    // megabytes.
    if (size <= kMaxLrcBytes) {
        return false;
    }
    error = "The LRC file would hold " + std::string(atLeast ? "at least " : "") +
            std::to_string(size) + " bytes, more than the " + std::to_string(kMaxLrcBytes) +
            " bytes (" + std::to_string(kMaxLrcBytes >> 20) +
            " MB) an LRC file may hold to be read again. Nothing was written.";
    return true;
}

bool AppendHeader(const LrcHeader& header, const TextCodec& codec, std::string_view lineEnd,
                  std::string& bytes, std::string& error) {
    const std::pair<const char*, const std::string*> lines[] = {
        {"ar", &header.artist}, {"ti", &header.title}, {"al", &header.album}, {"by", &header.by}};
    for (const auto& [key, value] : lines) {
        if (value->empty()) {
            continue;
        }
        bytes += '[';
        bytes += key;
        bytes += ':';
        UnencodableCharacter problem;
        // Encode appends to `bytes`. On failure the unfinished line stays there, and BuildLrcBytes
        // clears it.
        if (!codec.Encode(FromUtf8(*value), bytes, problem)) {
            error =
                UnencodableMessage(problem, "The header line [" + std::string(key) + ":]", codec);
            return false;
        }
        bytes += ']';
        bytes += lineEnd;
    }
    return true;
}

// Every CR LF becomes LF, in place. The code pages exports are written in
// keep ASCII as single bytes that never occur inside a character, so the
// bytes CR LF are always a line end.
void EndLinesWithLineFeeds(std::string& bytes, std::size_t from) {
    // Writing never overtakes reading, since `kept` is at most k. "a\r\nb" shrinks from 4 bytes to
    // 3, and a CR with no LF after it is kept.
    std::size_t kept = from;
    for (std::size_t k = from; k < bytes.size(); ++k) {
        if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
            continue;
        }
        bytes[kept++] = bytes[k];
    }
    bytes.resize(kept);
}

}  // namespace

bool BuildLrcBytes(std::u16string_view text, const TextCodec& codec, const ExportStyle& style,
                   std::string& bytes, std::string& error) {
    bytes.clear();
    // Every character takes a byte at least: no need to encode to know.
    if (TooLargeToReadBack(text.size(), true, error)) {
        return false;
    }
    if (style.byteOrderMark) {
        bytes += "\xEF\xBB\xBF";
    }
    if (!AppendHeader(style.header, codec, style.lineFeedsOnly ? "\n" : "\r\n", bytes, error)) {
        bytes.clear();
        return false;
    }
    // The header already has the line end asked for, so the conversion below starts after it.
    const std::size_t textStart = bytes.size();
    UnencodableCharacter problem;
    if (!codec.Encode(text, bytes, problem)) {
        bytes.clear();
        // The problem's index counts from the start of `text`, not of the file, so the line
        // reported ignores any header lines.
        error = UnencodableMessage(problem, LineNumberAt(text, problem.index), codec);
        return false;
    }
    if (style.lineFeedsOnly) {
        EndLinesWithLineFeeds(bytes, textStart);
    }
    // The mark, the header and characters of several bytes can push a text that passed the first
    // test over the limit.
    if (TooLargeToReadBack(bytes.size(), false, error)) {
        bytes.clear();
        return false;
    }
    return true;
}

std::optional<HeaderBreaker> FindHeaderBreaker(std::string_view value) {
    std::size_t position = 0;
    // NextUtf8Character moves `index` on, while `position` counts characters: in "é\n" the line
    // feed is byte 3 but is reported at position 2.
    for (std::size_t index = 0; index < value.size();) {
        const std::int32_t c = NextUtf8Character(value, index);
        ++position;
        // A byte that is not UTF-8 counts towards the position but is not a breaker itself.
        if (c < 0) {
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            return HeaderBreaker{static_cast<char32_t>(c), position};
        }
    }
    return std::nullopt;
}

bool LrcStartsTimed(std::u16string_view text, const LrcHeader& header) {
    // Any header field is enough, because its line is written in front of the text.
    return !header.Empty() || ReadPlayerTag(text).has_value();
}

}  // namespace cantrel
