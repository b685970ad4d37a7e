/*
 * Builds the command line, parses it and runs the chosen command. Each Add...Command call
 * registers a subcommand and is handed `action`, which is called only after parsing has succeeded.
 */
#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>

#include "cli/common_options.h"
#include "cli/convert_command.h"
#include "cli/export_command.h"
#include "cli/tag_command.h"

namespace cantrel {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app(
        "Cantrel turns a karaoke file's timings into time-tagged lyrics: it loads the "
        "lyrics file beside a .KAS file, writes a [mm:ss.xx] tag in front of each line a "
        "timing record matches, and exports LRC and SNC lyrics.",
        "cantrel-cli");
    app.require_subcommand(1);
    app.set_version_flag("--version", "cantrel " CANTREL_VERSION, "Show the version and exit");
    // CLI11 takes "/name" for an option on Windows; there it is a path.
    app.allow_windows_style_options(false);
    // CLI11 subcommands copy settings such as this one from their parent when they are added, so
    // it has to come before the Add...Command calls.
    app.failure_message(DescribeUsageError);
    app.footer(
        "Exit status: 0 done, 1 a song could not be read, tagged or written, 2 wrong usage.\n"
        "Run 'cantrel-cli COMMAND --help' for a command's options and an example.");

    CommonOptions common;
    std::function<int()> action;
    AddTagCommand(app, common, action, out, err);
    AddExportCommands(app, common, action, out, err);
    // A progress bar only where a person watches: the real standard error,
    // and a terminal.
    const bool showProgress = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    AddConvertCommand(app, common, action, out, err, showProgress);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // The help and version requests derive from ParseError in CLI11, so they must be caught
        // before it, or asking for help would end with status 2.
        return app.exit(help, out, err);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help, out, err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, out, err);
    } catch (const CLI::ParseError& error) {
        app.exit(error, out, err);
        // CLI11's own exit code is dropped here, which keeps to the documented statuses.
        return kExitUsage;
    }
    return action ? action() : kExitUsage;
}

}  // namespace cantrel
