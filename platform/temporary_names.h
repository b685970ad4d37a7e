#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// How a temporary is named, the same on every system: "." + the target's
// name (cut between characters so that the whole fits the longest name file
// systems take) + "." + eight random letters or digits.

// ".song.lrc." for "song.lrc".
std::string TemporaryPrefixFor(std::string_view name);

// Eight random letters or digits, different in every thread and call.
std::string RandomTemporarySuffix();

}  // namespace cantrel
