#include "document/lrc_export.h"

#include "document/export_encoding.h"
#include "document/lyrics_text.h"

namespace cantrel {

bool BuildLrcBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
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
    return WriteExport(state, path, settings, BuildLrcBytes);
}

}  // namespace cantrel
