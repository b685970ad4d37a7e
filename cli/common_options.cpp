/*
 * Holds the options the commands share: how each is declared, how its text is checked and how it
 * becomes a value. The checks run while CLI11 parses and call the same Parse functions that yield
 * the numbers, so what is accepted and what can be read cannot drift apart. Their sentences begin
 * with "takes", which DescribeUsageError relies on to join them to the option's name.
 */
#include "cli/common_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "platform/locale_numbers.h"

namespace cantrel {

namespace {

// An exclusive bound on both sides: 5999.99 is accepted, 6000 and -6000 are not. The help
// sentences in AddSecondsOption spell the same number out and must change with it.
constexpr double kMostSeconds = 6000.0;

// Strips blanks only. A tab stays in the text and makes the number parsers refuse it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Success shows in `settings`: each failure writes its sentence to `err` and returns with it still
// null, so a caller has to test it before use.
RunSettings MakeRunSettings(const CommonOptions& common, std::ostream& err) {
    RunSettings run;
    // An option given with an empty name is refused here, while an option not given at all goes on
    // to ChooseCodePageName for the default.
    if (common.codePage && common.codePage->empty()) {
        err << "Error: --codepage needs a name, such as windows-1252 or cp1251.\n";
        return run;
    }
    const std::string name = ChooseCodePageName(common.codePage);
    Result<std::unique_ptr<TextCodec>> codec = OpenCodePage(name);
    if (!codec) {
        err << "Error: " << codec.Message() << "\n";
        return run;
    }
    run.codec = codec.Take();
    if (!KeepsAscii(*run.codec)) {
        // UTF-16 and the like read every 8-bit file as one long line.
        err << "Error: \"" << name
            << "\" is not a code page lyrics files are written in: it does not keep ASCII "
               "letters, digits and line ends as single bytes. (A lyrics file in UTF-16 with a "
               "byte-order mark is read as UTF-16 without this option.)\n";
        // Drops the codec just stored, so that this failure leaves the result as empty as the
        // earlier ones do.
        run.codec.reset();
        return run;
    }
    run.settings =
        std::make_unique<DocumentSettings>(DocumentSettings{*run.codec, UserDecimalSeparator()});
    return run;
}

// The whole text must be used up: " +2.5 " gives 2.5, but "2.5s" and "1,5" are refused because
// from_chars stops before their end. NaN needs the isfinite test, since it compares false with any
// bound.
std::optional<double> ParseSeconds(std::string_view text, SecondsRange range) {
    text = Trimmed(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // from_chars knows no sign but '-', no "0x", and no blanks: exactly the
    // plain numbers wanted, after the words "inf" and "nan" are turned away.
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || std::fabs(value) >= kMostSeconds) {
        return std::nullopt;
    }
    if ((range == SecondsRange::kAboveZero && !(value > 0.0)) ||
        (range == SecondsRange::kFromZero && value < 0.0)) {
        return std::nullopt;
    }
    return value;
}

// Unlike ParseSeconds this takes no leading '+'. A '-' is refused too, because from_chars accepts
// no sign for an unsigned type, and a number too large for the type comes back as an error instead
// of wrapping.
std::optional<unsigned> ParseJobs(std::string_view text) {
    text = Trimmed(text);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > kMostJobs) {
        return std::nullopt;
    }
    return value;
}

unsigned DefaultJobs() {
    // hardware_concurrency may return 0 when the count is not known; the clamp turns that into one
    // job.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostJobs);
}

// No check is attached here: an empty or unknown name passes the parser and is reported by
// MakeRunSettings.
void AddCodePageOption(CLI::App& command, CommonOptions& common) {
    command.add_option("--codepage", common.codePage,
                       "Code page of the song's files (default: $CANTREL_CODEPAGE, else "
                       "windows-1252)");
}

// `value` receives the text as typed. The number the check finds is thrown away, so the text has
// to go through ParseSeconds again, with the same range, to be used.
CLI::Option* AddSecondsOption(CLI::App& command, const std::string& name,
                              std::optional<std::string>& value, const std::string& help,
                              SecondsRange range) {
    return command.add_option(name, value, help)
        ->check(CLI::Validator(
            [range](std::string& text) -> std::string {
                // An empty string tells CLI11 that the value is accepted; any other text becomes
                // the error message.
                if (ParseSeconds(text, range)) {
                    return {};
                }
                const char* takes = "";
                switch (range) {
                    case SecondsRange::kEitherWay:
                        takes = "above -6000 and below 6000, such as 2.5 or -0.75";
                        break;
                    case SecondsRange::kAboveZero:
                        takes = "above 0 and below 6000, such as 5 or 2.5";
                        break;
                    case SecondsRange::kFromZero:
                        takes = "at least 0 and below 6000, such as 1 or 0.5";
                        break;
                }
                return "takes a number of seconds " + std::string(takes) + ", not \"" + text + "\"";
            },
            "SECONDS"));
}

void AddOffsetOption(CLI::App& command, std::optional<std::string>& offset) {
    AddSecondsOption(command, "--offset", offset,
                     "Move every tag by SECONDS (negative is earlier; a time below zero "
                     "becomes zero), for timings that run early or late");
}

void AddJobsOption(CLI::App& command, std::optional<std::string>& jobs) {
    command
        .add_option("--jobs", jobs,
                    "Songs converted at once, from 1 to " + std::to_string(kMostJobs) +
                        " (default: one a core)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (ParseJobs(text)) {
                    return {};
                }
                return "takes a number from 1 to " + std::to_string(kMostJobs) + ", not \"" + text +
                       "\"";
            },
            "N"));
}

void AddPlacementOption(CLI::App& command, std::optional<std::string>& level) {
    // A flag with a value of its own, so "--place-unmatched SONG.KAS" never
    // takes the song for its value.
    command
        .add_flag("--place-unmatched{sure}", level,
                  "After matching, put each timing that found no line in front of the line "
                  "it most likely times, where that is sure (=maybe: every suggestion)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text == "sure" || text == "maybe"
                           ? std::string()
                           : "takes sure or maybe, not \"" + text + "\"";
            },
            "sure|maybe"));
}

// Anything but "maybe" counts as sure, which holds only because the option's check has already
// turned other words away.
PlacementLevel PlacementLevelOf(const std::optional<std::string>& level) {
    if (!level) {
        return PlacementLevel::kNone;
    }
    return *level == "maybe" ? PlacementLevel::kMaybe : PlacementLevel::kSure;
}

std::string DescribeUsageError(const CLI::App* app, const CLI::Error& error) {
    std::string message = CLI::FailureMessage::simple(app, error);
    // CLI11 puts the option's name and a colon before a check's sentence.
    if (message.starts_with("--")) {
        // For "--jobs: takes a number ..." the colon is at 6 and the first blank at 7, so the
        // colon goes and "--jobs takes a number ..." remains. Requiring the first blank right
        // after the colon leaves a message alone when ": takes " turns up later in it, for
        // instance inside a quoted value.
        const std::size_t colon = message.find(": takes ");
        if (colon != std::string::npos && message.find(' ') == colon + 1) {
            message.erase(colon, 1);
        }
    }
    return message;
}

}  // namespace cantrel
