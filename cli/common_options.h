#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "document/document_settings.h"
#include "document/unmatched_placement.h"
#include "platform/code_page.h"

namespace cantrel {

struct CommonOptions {
    std::optional<std::string> codePage;
};

// The code page and number format of this run, or null after reporting on
// `err` a code page that is unknown, unnamed, or not one lyrics are written in.
struct RunSettings {
    std::unique_ptr<TextCodec> codec;
    std::unique_ptr<DocumentSettings> settings;
};

RunSettings MakeRunSettings(const CommonOptions& common, std::ostream& err);

// Which seconds an option takes: an offset moves either way; the time after
// which --add-empty inserts a line must come after the line (0 would stack
// an empty line on the line's own time), and its slack cannot be less than
// no pause at all.
enum class SecondsRange { kEitherWay, kAboveZero, kFromZero };

// Seconds as the command line takes them: a plain decimal number (a sign,
// digits, a full stop, an exponent), finite and less than 6,000 either way,
// and within `range`. The Clean Up dialog reads its boxes leniently; here a
// misread number would quietly rewrite every tag of a library, so anything
// else is refused.
std::optional<double> ParseSeconds(std::string_view text,
                                   SecondsRange range = SecondsRange::kEitherWay);

// Workers for --jobs: at most this many, however many cores there are.
inline constexpr unsigned kMostJobs = 64;
std::optional<unsigned> ParseJobs(std::string_view text);
// One a core, within the same bound.
unsigned DefaultJobs();

void AddCodePageOption(CLI::App& command, CommonOptions& common);

// A seconds option checked with ParseSeconds (a refusal is a usage error).
CLI::Option* AddSecondsOption(CLI::App& command, const std::string& name,
                              std::optional<std::string>& value, const std::string& help,
                              SecondsRange range = SecondsRange::kEitherWay);

// Shifts every tag by SECONDS (negative is earlier; times below zero become zero).
void AddOffsetOption(CLI::App& command, std::optional<std::string>& offset);

void AddJobsOption(CLI::App& command, std::optional<std::string>& jobs);

// --place-unmatched[=sure|maybe]: after the matching pass, put the timings
// it left unmatched in front of the lines the placement pass suggests for
// them, the sure ones (or every one).
void AddPlacementOption(CLI::App& command, std::optional<std::string>& level);
PlacementLevel PlacementLevelOf(const std::optional<std::string>& level);

// How a wrong command line is told: as CLI11 tells it, except that the
// checks above read as one sentence ("--jobs takes a number from 1 to 64").
std::string DescribeUsageError(const CLI::App* app, const CLI::Error& error);

}  // namespace cantrel
