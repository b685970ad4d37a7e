#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "document/document_settings.h"
#include "platform/code_page.h"

namespace cantrel {

struct CommonOptions {
    std::optional<std::string> codePage;
};

// The code page and number format of this run, or null after reporting an
// unknown code page on `err`.
struct RunSettings {
    std::unique_ptr<TextCodec> codec;
    std::unique_ptr<DocumentSettings> settings;
};

RunSettings MakeRunSettings(const CommonOptions& common, std::ostream& err);

inline void AddCodePageOption(CLI::App& command, CommonOptions& common) {
    command.add_option("--codepage", common.codePage,
                       "Code page of the song's files (default: $CANTREL_CODEPAGE, else "
                       "windows-1252)");
}

// Shifts every tag by SECONDS (negative is earlier; times below zero become zero).
inline void AddOffsetOption(CLI::App& command, std::optional<double>& offset) {
    command.add_option("--offset", offset,
                       "Move every tag by SECONDS (negative is earlier; a time below zero "
                       "becomes zero), for timings that run early or late");
}

}  // namespace cantrel
