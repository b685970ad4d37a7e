#include "document/tag_offset.h"

#include <string_view>

#include "core/time_tag.h"

namespace cantrel {

namespace {

bool IsWellFormedTag(std::u16string_view text) {
    if (text.size() < kTimeTagLength || text[0] != u'[' || text[3] != u':' || text[6] != u'.' ||
        text[9] != u']') {
        return false;
    }
    for (std::size_t k : {1, 2, 4, 5, 7, 8}) {
        if (text[k] < u'0' || text[k] > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

void ShiftTags(std::u16string& text, double seconds) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::u16string_view rest = std::u16string_view(text).substr(start);
        if (IsWellFormedTag(rest)) {
            double time = ReadTimeTag(rest.substr(0, kTimeTagLength)) + seconds;
            text.replace(start, kTimeTagLength, FormatTimeTag(time < 0.0 ? 0.0 : time));
        }
        std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 2;
    }
}

}  // namespace cantrel
