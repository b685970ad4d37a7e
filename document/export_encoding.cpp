/*
 * Chooses an export's encoding, builds its bytes in memory and writes them out. WriteExport
 * touches the path only after BuildExportBytes has succeeded, so a character that cannot be
 * encoded leaves the disk alone. Errors travel as finished sentences, and IsUnencodable recognises
 * its kind by the ending alone.
 */
#include "document/export_encoding.h"

#include <cstdio>

#include "document/lrc_export.h"
#include "document/snc_export.h"
#include "platform/prepared_file.h"
#include "platform/unicode_text.h"

namespace cantrel {

const TextCodec& ExportCodec(const SongState& state, const DocumentSettings& settings,
                             const ExportStyle& style) {
    if (style.encoding) {
        return *style.encoding;
    }
    return state.LyricsAreUtf8 ? Utf8Codec() : settings.codePage;
}

namespace {
// UnencodableMessage writes this ending and IsUnencodable looks for it, so both must go on using
// the one constant.
constexpr char kUnencodableEnd[] = " cannot represent. Nothing was written.";
}  // namespace

bool IsUnencodable(const std::string& error) {
    const std::string_view end(kUnencodableEnd);
    // The length test comes first because the subtraction would wrap around for an error shorter
    // than the ending.
    return error.size() >= end.size() &&
           error.compare(error.size() - end.size(), end.size(), end) == 0;
}

std::string UnencodableMessage(const UnencodableCharacter& problem, std::int64_t line,
                               const TextCodec& codec) {
    return UnencodableMessage(problem, "Line " + std::to_string(line), codec);
}

std::string UnencodableMessage(const UnencodableCharacter& problem, const std::string& place,
                               const TextCodec& codec) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(problem.character));
    std::u16string shown;
    // Characters above U+FFFF need a surrogate pair in UTF-16. U+1F600 less 0x10000 is 0xF600; its
    // upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    if (problem.character > 0xFFFF) {
        char32_t c = problem.character - 0x10000;
        shown += static_cast<char16_t>(0xD800 + (c >> 10));
        shown += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else if (problem.character >= 0x20 &&
               (problem.character < 0xD800 || problem.character > 0xDFFF)) {
        shown += static_cast<char16_t>(problem.character);
    }
    std::string text = place + " holds ";
    // Empty for characters below U+0020 and lone surrogates, which are named by their code only.
    if (!shown.empty()) {
        text += "\"" + ToUtf8(shown) + "\" ";
    }
    text += "(" + std::string(code) + "), which " + codec.Name() + kUnencodableEnd;
    return text;
}

bool BuildExportBytes(const SongState& state, ExportFormat format, const DocumentSettings& settings,
                      std::string& bytes, std::string& error, const ExportStyle& style) {
    const TextCodec& codec = ExportCodec(state, settings, style);
    if (format == ExportFormat::kLrc) {
        // The LRC encoding wins here alone; an SNC export takes nothing from the style but
        // `encoding`.
        return BuildLrcBytes(state.LyricsText, style.lrcEncoding ? *style.lrcEncoding : codec,
                             style, bytes, error);
    }
    return BuildSncBytes(state.LyricsText, codec, bytes, error);
}

std::optional<Message> WriteExport(const SongState& state, const std::string& path,
                                   const DocumentSettings& settings, ExportFormat format) {
    std::string bytes;
    std::string error;
    // The user chose the path in a dialog that asked before replacing a file;
    // a device chosen there (a terminal, /dev/null) is written as asked.
    WriteOptions options;
    options.deviceAllowed = true;
    // No style is passed, so the window's export has no header or byte-order mark and keeps the
    // lyrics' own encoding.
    if (!BuildExportBytes(state, format, settings, bytes, error)) {
        return Message{"Error", error};
    }
    // Nothing is kept under the window's options: it replaces what is there.
    if (const Result<WriteOutcome> written = WriteFileDurably(path, bytes, options); !written) {
        return Message{"Error", written.Message()};
    }
    return std::nullopt;
}

}  // namespace cantrel
