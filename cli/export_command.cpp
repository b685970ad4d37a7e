#include "cli/export_command.h"

#include <filesystem>

#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/song_input.h"
#include "core/lenient_number.h"
#include "document/clean_up.h"
#include "document/export_encoding.h"
#include "document/lrc_export.h"
#include "document/snc_export.h"
#include "document/song_conversion.h"
#include "document/tag_offset.h"
#include "platform/files.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

struct ExportOptions {
    ExportFormat format = ExportFormat::kLrc;
    std::string input;
    std::string output;
    bool removeUntagged = false;
    std::optional<std::string> addEmptyAfter;
    std::string slack = "1.0";
    std::optional<double> offset;
};

std::string DefaultOutput(const std::string& input, ExportFormat format) {
    return std::filesystem::path(input)
        .replace_extension(format == ExportFormat::kLrc ? ".lrc" : ".snc")
        .string();
}

int RunExport(const ExportOptions& options, const CommonOptions& common, std::ostream& out,
              std::ostream& err) {
    RunSettings run = MakeRunSettings(common, err);
    if (!run.settings) {
        return kExitUsage;
    }
    const DocumentSettings& settings = *run.settings;
    WindowState state;
    bool loaded = HasLrcExtension(options.input)
                      ? LoadSongFromLrc(options.input, state, settings, err)
                      : LoadSongFromKas(options.input, state, settings, err);
    if (!loaded) {
        return kExitFailed;
    }

    // The clean-up reads its numbers as the Clean Up dialog does.
    if (options.removeUntagged) {
        RemoveUntaggedLines(state.LyricsText);
    }
    if (options.addEmptyAfter) {
        AddEmptyLines(state.LyricsText, ReadLenientNumber(FromUtf8(*options.addEmptyAfter)),
                      ReadLenientNumber(FromUtf8(options.slack)));
    }

    if (options.offset) {
        ShiftTags(state.LyricsText, *options.offset);
    }

    std::string bytes;
    std::string error;
    if (options.format == ExportFormat::kSnc) {
        // SNC would drop such lines without a word; an LRC file may hold them.
        if (std::optional<std::int64_t> line = FirstLineTooLongForSnc(state.LyricsText)) {
            ReportMessage({"Error", "Line " + std::to_string(*line) +
                                        " has a time of 100 minutes or more, which SNC cannot "
                                        "hold. Nothing was written."},
                          err);
            return kExitFailed;
        }
    }
    const TextCodec& codec = ExportCodec(state, settings);
    bool built = options.format == ExportFormat::kLrc
                     ? BuildLrcBytes(state.LyricsText, codec, bytes, error)
                     : BuildSncBytes(state.LyricsText, codec, bytes, error);
    if (!built) {
        ReportMessage({"Error", error}, err);
        return kExitFailed;
    }
    if (options.output == "-") {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        return out ? kExitOk : kExitFailed;
    }
    std::string target =
        options.output.empty() ? DefaultOutput(options.input, options.format) : options.output;
    if (!ReplaceFileContents(target, bytes, error)) {
        ReportMessage({"Error", error}, err);
        return kExitFailed;
    }
    err << options.input;
    if (!state.KasPath.empty()) {
        err << ": " << state.LineCount << " lines, " << state.MissCount << " missed, "
            << state.MatchLabel << ", " << state.VerdictLabel;
    }
    err << " -> " << target << "\n";
    return kExitOk;
}

void AddExportCommand(CLI::App& app, ExportFormat format, CommonOptions& common,
                      std::function<int()>& action, std::ostream& out, std::ostream& err) {
    const bool lrc = format == ExportFormat::kLrc;
    auto options = std::make_shared<ExportOptions>();
    options->format = format;
    CLI::App* command = app.add_subcommand(
        lrc ? "lrc" : "snc",
        lrc ? "Write the tagged lyrics as an LRC file."
            : "Write the tagged lines as an SNC file (eight-digit timestamps between markers).");
    command
        ->add_option("INPUT", options->input,
                     "A karaoke file (its lyrics are loaded and matched first) or an .lrc "
                     "file (its text is taken as it is)")
        ->required();
    command->add_option("-o,--output", options->output,
                        std::string("Where to write (default: INPUT with the extension ") +
                            (lrc ? "lrc" : "snc") + "; - writes to standard output)");
    command->add_flag("--remove-untagged", options->removeUntagged,
                      "First remove every line that does not start with a tag");
    command->add_option("--add-empty", options->addEmptyAfter,
                        "First insert an empty timed line X seconds after a line followed by a "
                        "pause of at least X + slack seconds");
    command->add_option("--slack", options->slack, "The slack for --add-empty (default 1.0)");
    AddOffsetOption(*command, options->offset);
    AddCodePageOption(*command, common);
    command->footer(lrc ? "Examples:\n  cantrel-cli lrc examples/demo.KAS\n"
                          "  cantrel-cli lrc song.KAS --remove-untagged -o -"
                        : "Examples:\n  cantrel-cli snc examples/demo.KAS -o demo.snc\n"
                          "  cantrel-cli snc song.lrc --add-empty 5 --slack 1");
    command->callback([options, &common, &action, &out, &err] {
        action = [options, &common, &out, &err] { return RunExport(*options, common, out, err); };
    });
}

}  // namespace

void AddExportCommands(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                       std::ostream& out, std::ostream& err) {
    AddExportCommand(app, ExportFormat::kLrc, common, action, out, err);
    AddExportCommand(app, ExportFormat::kSnc, common, action, out, err);
}

}  // namespace cantrel
