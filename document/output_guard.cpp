/*
 * Tests an output path against a list of input paths by file identity rather than spelling,
 * stopping at the first match, and words the refusal for the caller.
 */
#include "document/output_guard.h"

#include "platform/files.h"
#include "platform/path_text.h"

namespace cantrel {

bool IsOneOfTheInputs(const std::string& output, std::initializer_list<std::string> inputs) {
    for (const std::string& input : inputs) {
        if (!input.empty() && IsSameFile(output, input)) {
            return true;
        }
    }
    return false;
}

std::string WritesOverAnInput(const std::string& output) {
    return Quoted(output) +
           " is a file this song was read from; an export never writes over its input.";
}

}  // namespace cantrel
