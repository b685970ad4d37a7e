#pragma once

#include <optional>
#include <string>

namespace cantrel {

// What an export may do to the tagged text first, as the Clean Up dialog
// would, then a shift of every tag.
struct TextChanges {
    bool removeUntagged = false;
    std::optional<double> addEmptyAfter;  // seconds
    double slack = 1.0;                   // seconds, with addEmptyAfter
    std::optional<double> offset;         // seconds
    // The offset as the user wrote it, for the sentence that refuses it: a
    // number printed back rounded ("6000" for 5999.999) would not be the one
    // they gave. Empty: the number is printed.
    std::string offsetAsWritten;
};

// Makes the changes in that order: remove untagged lines, add empty timed
// lines, shift. A shift that would take a tag to 100 minutes or more changes
// nothing of the tags and comes back as the sentence for the user.
std::optional<std::string> ApplyTextChanges(std::u16string& text, const TextChanges& changes);

}  // namespace cantrel
