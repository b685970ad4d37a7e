#pragma once

#include <string>

namespace cantrel {

// Deletes every line that does not start with "[" (together with its CR LF),
// in one run: the line that moves up into a removed line's place is examined
// too. The scan stops at the text's last character, so a final line of one
// character with no line end is left as it is.
void RemoveUntaggedLines(std::u16string& text);

// In front of a tagged line whose time is at least `afterSeconds` +
// `slackSeconds` after the previous tagged line, inserts an empty timed line
// (tag, blank, CR LF) at `afterSeconds` past that previous line; before the
// first tagged line the empty line goes at time zero. Nothing is inserted
// where the previous line already is an empty timed line.
void AddEmptyLines(std::u16string& text, double afterSeconds, double slackSeconds);

}  // namespace cantrel
