#include "ui/startup.h"

namespace cantrel {

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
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
    if (!path.empty() && path.back() == '"') {
        path.pop_back();
    }
    return path;
}

}  // namespace cantrel
