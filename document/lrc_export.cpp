#include "document/lrc_export.h"

#include "document/export_encoding.h"
#include "document/lyrics_text.h"
#include "platform/files.h"

namespace cantrel {

bool BuildLrcBytes(const std::u16string& text, const TextCodec& codec, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    UnencodableCharacter problem;
    if (!codec.Encode(text, bytes, problem)) {
        bytes.clear();
        error = UnencodableMessage(problem, LineNumberAt(text, problem.index), codec);
        return false;
    }
    return true;
}

std::optional<Message> ExportLrc(const WindowState& state, const std::string& path,
                                 const DocumentSettings& settings) {
    std::string bytes;
    std::string error;
    if (!BuildLrcBytes(state.LyricsText, ExportCodec(state, settings), bytes, error) ||
        !ReplaceFileContents(path, bytes, error)) {
        return Message{"Error", error};
    }
    return std::nullopt;
}

}  // namespace cantrel
