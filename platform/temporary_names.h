#pragma once

#include <string>
#include <string_view>

namespace cantrel {

// How a temporary is named, the same on every system: "." + the target's
// name (cut between characters so that the whole fits the longest name file
// systems take) + ".cantrel-tmp-" + eight random letters or digits, as in
// ".song.lrc.cantrel-tmp-k3x9q2ab". The program's own word in the name is
// what lets a later run sweep what a killed one left: a user's ".song.lrc.bak1"
// or ".song.lrc.20240101" never has that form.

// ".song.lrc.cantrel-tmp-" for "song.lrc".
std::string TemporaryPrefixFor(std::string_view name);

// Eight random letters or digits, different in every thread and call.
std::string RandomTemporarySuffix();

}  // namespace cantrel
