#include "cli/tag_command.h"

#include <nlohmann/json.hpp>

#include "cli/cli_app.h"
#include "cli/common_options.h"
#include "cli/song_input.h"
#include "platform/unicode_text.h"

namespace cantrel {

namespace {

struct TagOptions {
    std::string kasPath;
    bool json = false;
};

nlohmann::json SongAsJson(const WindowState& state, const DocumentSettings& settings) {
    nlohmann::json unmatched = nlohmann::json::array();
    for (const std::u16string& item : state.Unmatched) {
        unmatched.push_back(ToUtf8(item));
    }
    return {
        {"kas", state.KasPath},
        {"lyrics", state.LyricsPath},
        {"encoding", state.LyricsAreUtf8 ? std::string("UTF-8") : settings.codePage.Name()},
        {"lines", state.LineCount},
        {"misses", state.MissCount},
        {"match", state.MatchLabel},
        {"verdict", state.VerdictLabel},
        {"unmatched", unmatched},
        {"text", ToUtf8(state.LyricsText)},
    };
}

int RunTag(const TagOptions& options, const CommonOptions& common, std::ostream& out,
           std::ostream& err) {
    RunSettings run = MakeRunSettings(common, err);
    if (!run.settings) {
        return kExitUsage;
    }
    if (!IsAcceptedInput(options.kasPath, false, err)) {
        return kExitFailed;
    }
    WindowState state;
    if (!LoadSongFromKas(options.kasPath, state, *run.settings, err)) {
        return kExitFailed;
    }
    if (options.json) {
        out << SongAsJson(state, *run.settings)
                   .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
    } else {
        out << ToUtf8(state.LyricsText);
    }
    out.flush();
    return out ? kExitOk : kExitFailed;
}

}  // namespace

void AddTagCommand(CLI::App& app, CommonOptions& common, std::function<int()>& action,
                   std::ostream& out, std::ostream& err) {
    auto options = std::make_shared<TagOptions>();
    CLI::App* command = app.add_subcommand(
        "tag",
        "Load the lyrics beside SONG.KAS, match them to its timings and print the "
        "tagged text (UTF-8).");
    command->add_option("SONG.KAS", options->kasPath, "The karaoke file")->required();
    command->add_flag("--json", options->json,
                      "Print one JSON object: lines, misses, match, verdict, unmatched, text");
    AddCodePageOption(*command, common);
    command->footer("Example:\n  cantrel-cli tag examples/demo.KAS --json");
    command->callback([options, &common, &action, &out, &err] {
        action = [options, &common, &out, &err] { return RunTag(*options, common, out, err); };
    });
}

}  // namespace cantrel
