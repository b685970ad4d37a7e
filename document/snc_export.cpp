#include "document/snc_export.h"

#include "core/time_tag.h"
#include "document/export_encoding.h"

namespace cantrel {

namespace {

constexpr std::string_view kStartMark = "\xA2\xE2";
constexpr std::string_view kEndMark = "\xA2\xD0";
constexpr std::u16string_view kTimeZero = u"[00:00.00]";

}  // namespace

bool BuildSncBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    std::int64_t lineNumber = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        ++lineNumber;
        std::size_t end = text.find(u"\r\n", position);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        std::u16string_view line = text.substr(position, end - position);
        const bool firstLine = position == 0;
        position = end == text.size() ? end : end + 2;
        if (!IsTaggedForSnc(line)) {
            continue;
        }
        if (firstLine && line.substr(0, kTimeTagLength) != kTimeZero) {
            bytes += kStartMark;
            bytes += "00000000";
            bytes += kEndMark;
            bytes += "\r\n \r\n";
        }
        // Minutes, seconds and hundredths as the tag writes them, together
        // with the words after it.
        const std::u16string_view pieces[] = {line.substr(1, 2), line.substr(4, 2),
                                              line.substr(7, 2)};
        bytes += kStartMark;
        bytes += "00";
        UnencodableCharacter problem;
        for (std::u16string_view piece : pieces) {
            if (!codec.Encode(piece, bytes, problem)) {
                error = UnencodableMessage(problem, lineNumber, codec);
                bytes.clear();
                return false;
            }
        }
        bytes += kEndMark;
        bytes += "\r\n";
        if (!codec.Encode(line.substr(kTimeTagLength), bytes, problem)) {
            error = UnencodableMessage(problem, lineNumber, codec);
            bytes.clear();
            return false;
        }
        bytes += "\r\n";
    }
    return true;
}

std::optional<std::int64_t> FirstLineTooLongForSnc(std::u16string_view text) {
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    std::int64_t lineNumber = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        ++lineNumber;
        std::size_t end = text.find(u"\r\n", position);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view line = text.substr(position, end - position);
        position = end == text.size() ? end : end + 2;
        std::size_t minutes = 1;
        while (minutes < line.size() && digit(line[minutes])) {
            ++minutes;
        }
        if (!line.empty() && line[0] == u'[' && minutes > 3 && minutes < line.size() &&
            line[minutes] == u':') {
            return lineNumber;
        }
    }
    return std::nullopt;
}

std::optional<Message> ExportSnc(const WindowState& state, const std::string& path,
                                 const DocumentSettings& settings) {
    return WriteExport(state, path, settings, BuildSncBytes);
}

}  // namespace cantrel
