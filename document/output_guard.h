#pragma once

#include <initializer_list>
#include <string>

namespace cantrel {

// Whether `output` is, by any name or link, one of `inputs` (the song's KAS
// file, its lyrics, an LRC file it was read from); empty paths are skipped.
bool IsOneOfTheInputs(const std::string& output, std::initializer_list<std::string> inputs);
// The sentence for such an output, which is never written.
std::string WritesOverAnInput(const std::string& output);

}  // namespace cantrel
