/*
 * Edits the text in place, with each step working on the result of the one before.
 */
#include "document/text_changes.h"

#include "document/clean_up.h"
#include "document/tag_offset.h"

namespace cantrel {

std::optional<std::string> ApplyTextChanges(std::u16string& text, const TextChanges& changes) {
    if (changes.removeUntagged) {
        RemoveUntaggedLines(text);
    }
    if (changes.addEmptyAfter) {
        AddEmptyLines(text, *changes.addEmptyAfter, changes.slack);
    }
    // Coming last, the shift also covers the lines added above; if it is refused, the earlier
    // edits stay in the text.
    if (changes.offset) {
        if (std::optional<std::int64_t> line = ShiftTags(text, *changes.offset)) {
            return TooLateAfterShift(*line, *changes.offset, changes.offsetAsWritten);
        }
    }
    return std::nullopt;
}

}  // namespace cantrel
