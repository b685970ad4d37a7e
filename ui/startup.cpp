/*
 * Joins the program's arguments into one string and reads that string in two separate ways: as a
 * choice between window, version and help, and as an optional path. CommandLinePath does not know
 * the two options and returns "--help" as a path, so RequestOf has to be consulted first.
 */
#include "ui/startup.h"

namespace cantrel {

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
    // Starts at 1 to skip the program name; without arguments the text is empty, which reads as
    // kWindow and no path.
    for (int k = 1; k < argc; ++k) {
        if (k > 1) {
            text += ' ';
        }
        text += argv[k];
    }
    return text;
}

std::optional<std::string> CommandLinePath(const std::string& commandLine) {
    std::size_t first = commandLine.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    std::size_t last = commandLine.find_last_not_of(' ');
    std::string path = commandLine.substr(first, last - first + 1);
    if (!path.empty() && path.front() == '"') {
        path.erase(0, 1);
    }
    // Tested again because a lone quote is already gone by now. A pair of quotes with nothing
    // between gives an empty path, not nullopt.
    if (!path.empty() && path.back() == '"') {
        path.pop_back();
    }
    return path;
}

StartRequest RequestOf(const std::string& commandLine) {
    const std::size_t first = commandLine.find_first_not_of(' ');
    if (first == std::string::npos) {
        return StartRequest::kWindow;
    }
    const std::string word =
        commandLine.substr(first, commandLine.find_last_not_of(' ') - first + 1);
    // The whole trimmed text is compared, so "--help x" gives kWindow.
    if (word == "--version") {
        return StartRequest::kVersion;
    }
    if (word == "--help") {
        return StartRequest::kHelp;
    }
    return StartRequest::kWindow;
}

std::string UsageText() {
    return "Usage: cantrel [SONG.KAS]\n"
           "Opens the Cantrel window. With a karaoke file, its lyrics (the file beside it\n"
           "with the extension txt) are loaded and tagged with its timings at once. The\n"
           "whole command line is taken as one path; double quotes around it are dropped.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "For whole libraries and scripts, see cantrel-cli --help.\n";
}

}  // namespace cantrel
