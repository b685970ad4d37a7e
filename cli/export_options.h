#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "document/export_choices.h"
#include "platform/code_page.h"

namespace cantrel {

// The options that shape what an export writes, as the command line gives
// them: the same names and meanings on lrc, snc and convert.
struct ExportChoiceOptions {
    bool removeUntagged = false;
    std::optional<std::string> addEmptyAfter;
    std::optional<std::string> slack;
    std::optional<std::string> offset;
    std::optional<std::string> encoding;
    bool byteOrderMark = false;
    std::optional<std::string> lineEnds;  // "crlf" or "lf"
    std::string artist;
    std::string title;
    std::string album;
    std::string by;
    std::optional<std::string> nameFormat;
    bool forPlayers = false;
};

// Which of them a command takes: the LRC ones (a byte-order mark, line ends,
// header lines) only where LRC files are written, the name format only where
// a song's name is at hand.
struct ExportOptionSet {
    bool lrc = true;
    bool nameFormat = true;
};

void AddExportChoiceOptions(CLI::App& command, ExportChoiceOptions& options, ExportOptionSet set);

// The choices, with the encoding they name kept alive beside them. The code
// page file names are read in (`choices.nameCodePage`) is the run's, which the
// caller sets.
struct ResolvedChoices {
    std::unique_ptr<TextCodec> ownedEncoding;
    ExportChoices choices;
};

// Null after telling `err` why: an encoding that is unknown or not one lyrics
// are written in, or a byte-order mark asked for with another encoding than
// UTF-8. (Numbers and the name format were checked as the line was read.)
std::optional<ResolvedChoices> ResolveExportChoices(const ExportChoiceOptions& options,
                                                    std::ostream& err);

}  // namespace cantrel
