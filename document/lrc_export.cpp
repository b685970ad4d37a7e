#include "document/lrc_export.h"

#include "document/export_encoding.h"
#include "document/lyrics_loading.h"
#include "document/lyrics_text.h"

namespace cantrel {

namespace {

// `size` is the file's size, or with `atLeast` a lower bound of it.
bool TooLargeToReadBack(std::uint64_t size, bool atLeast, std::string& error) {
    if (size <= kMaxLrcBytes) {
        return false;
    }
    error = "The LRC file would hold " + std::string(atLeast ? "at least " : "") +
            std::to_string(size) + " bytes, more than the " + std::to_string(kMaxLrcBytes) +
            " bytes (" + std::to_string(kMaxLrcBytes >> 20) +
            " MB) an LRC file may hold to be read again. Nothing was written.";
    return true;
}

}  // namespace

bool BuildLrcBytes(std::u16string_view text, const TextCodec& codec, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    // Every character takes a byte at least: no need to encode to know.
    if (TooLargeToReadBack(text.size(), true, error)) {
        return false;
    }
    UnencodableCharacter problem;
    if (!codec.Encode(text, bytes, problem)) {
        bytes.clear();
        error = UnencodableMessage(problem, LineNumberAt(text, problem.index), codec);
        return false;
    }
    if (TooLargeToReadBack(bytes.size(), false, error)) {
        bytes.clear();
        return false;
    }
    return true;
}

std::optional<Message> ExportLrc(const SongState& state, const std::string& path,
                                 const DocumentSettings& settings) {
    return WriteExport(state, path, settings, ExportFormat::kLrc);
}

}  // namespace cantrel
