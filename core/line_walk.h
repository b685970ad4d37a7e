#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/unit_search.h"

namespace cantrel {

// What ends a line. The song's text, once loaded, has CR LF line ends, and
// everything that works on it (the matching pass, the exports, the clean-up,
// the offset) sees a lone CR or LF as part of its line; only lyrics as read
// from their file end lines otherwise.
enum class LineEnds {
    kCrLf,
    // Lyrics as read: CR LF or a lone CR; a lone LF stays inside its line.
    kCrLfOrCr,
    // Lyrics saved on Linux or macOS: CR LF, a lone CR or a lone LF.
    kCrLfCrOrLf,
};

struct WalkedLine {
    std::u16string_view text;  // without its line end
    std::size_t start = 0;     // of the line, in the walked text
    std::size_t end = 0;       // where its line end starts (or the text ends)
    std::size_t next = 0;      // where the next line starts
    std::int64_t number = 0;   // 1-based

    bool HasLineEnd() const { return next > end; }
};

// The one walk over a text's lines, front to back. It does not decide where
// the walk stops: each caller states its own rule with Position() and
// AtEnd(), since they differ (the clean-up stops at the last character, the
// exports run to the end of the text).
class LineWalk {
  public:
    LineWalk(std::u16string_view text, LineEnds ends) : text_(text), ends_(ends) {}

    // Where the next line starts.
    std::size_t Position() const { return position_; }
    bool AtEnd() const { return position_ >= text_.size(); }

    // The line at Position(), and moves past its line end. A text's last line
    // may have none; at the end of the text the line is empty.
    WalkedLine Next() {
        WalkedLine line;
        line.start = position_;
        line.end = EndOfLine(position_);
        line.next = line.end;
        if (line.end < text_.size()) {
            const bool crLf = text_[line.end] == u'\r' && line.end + 1 < text_.size() &&
                              text_[line.end + 1] == u'\n';
            line.next += crLf ? 2 : 1;
        }
        line.text = text_.substr(line.start, line.end - line.start);
        line.number = ++number_;
        position_ = line.next;
        return line;
    }

  private:
    std::size_t EndOfLine(std::size_t from) const {
        const std::size_t size = text_.size();
        switch (ends_) {
            case LineEnds::kCrLf:
                for (std::size_t cr = FindUnit(text_, u'\r', from); cr != std::u16string_view::npos;
                     cr = FindUnit(text_, u'\r', cr + 1)) {
                    if (cr + 1 < size && text_[cr + 1] == u'\n') {
                        return cr;
                    }
                }
                return size;
            case LineEnds::kCrLfOrCr: {
                const std::size_t cr = FindUnit(text_, u'\r', from);
                return cr == std::u16string_view::npos ? size : cr;
            }
            case LineEnds::kCrLfCrOrLf:
                break;
        }
        // Only this line is looked at: searching for each unit to the text's
        // end would cost the whole text for every line.
        std::size_t k = from;
        while (k < size && text_[k] != u'\r' && text_[k] != u'\n') {
            ++k;
        }
        return k;
    }

    std::u16string_view text_;
    LineEnds ends_;
    std::size_t position_ = 0;
    std::int64_t number_ = 0;
};

}  // namespace cantrel
