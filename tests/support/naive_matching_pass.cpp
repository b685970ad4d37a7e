/*
 * Puts time tags into lyric lines by walking the text and the timing records together through
 * labels and jumps: A resets the count of tries, B takes the next record, C tries it on the
 * current line. A match tags the line; a miss tries the following line, then further records, and
 * at last gives the line up. Finish prunes the unmatched list.
 */
#include "support/naive_matching_pass.h"

#include "core/case_fold.h"
#include "core/time_tag.h"

namespace cantrel::testing {

namespace {

constexpr auto npos = std::u16string::npos;

std::u16string Folded(std::u16string_view text) {
    std::u16string result;
    for (char16_t c : text) {
        result += FoldCase(c);
    }
    return result;
}

}  // namespace

PlainOutcome NaiveMatchingPass(std::u16string text, KasRecordSource& records,
                               const SyllableDecoder& decodeSyllable) {
    PlainOutcome outcome;
    auto findCrLf = [&](std::size_t from) { return text.find(u"\r\n", from); };

    auto lineMatches = [&](std::size_t start, const std::u16string& s) {
        std::size_t e = findCrLf(start + 1);
        if (e == npos) {
            e = text.size();
        }
        if (start >= e) {
            return false;
        }
        std::u16string line = text.substr(start, e - start);
        // An old tag is erased from text itself, even when the answer turns out false. Left in
        // place, "[00:12.40]Hello" would give the key "00" instead of "HE".
        if (line.size() > 10 && line[0] == u'[' && line[9] == u']') {
            line.erase(0, 10);
            text.erase(start, 10);
        }
        // The key is the first two ASCII letters or digits in upper case, skipping the rest:
        // "'Tis" gives "TI".
        std::u16string key;
        for (char16_t c : line) {
            char16_t f = FoldCase(c);
            if (f >= u'a' && f <= u'z') {
                key += static_cast<char16_t>(f - u'a' + u'A');
            } else if (f >= u'0' && f <= u'9') {
                key += f;
            }
            if (key.size() == 2) {
                break;
            }
        }
        std::u16string upper;
        for (char16_t c : s) {
            upper += UpperCase(c);
        }
        if (upper == key) {
            return true;
        }
        std::u16string folded = Folded(line);
        std::u16string word = Folded(s);
        return folded.find(u" " + word) != npos || folded.find(u" '" + word) != npos ||
               folded.find(u" `" + word) != npos;
    };

    std::size_t c = 0;
    std::size_t p = 0;
    int i = 0;
    std::u16string tag;
    std::u16string s = u"  ";
    KasRecord record;

A:
    i = 0;
B:
    if (records.AtEnd()) {
        goto Finish;
    }
    record = records.Next();
    if (record.IsEndMark()) {
        goto Finish;
    }
    tag = FormatTimeTag(record.Seconds());
    s = decodeSyllable(record.SyllableBytes());
C:
    if (lineMatches(c, s)) {
        text.insert(c, tag);
        p = findCrLf(c + 1);
        if (p == npos) {
            goto Finish;
        }
        c = p + 2;
        goto A;
    }
    p = findCrLf(c + 1);
    // Looking ahead may also strip the next line's old tag. On a match C tags that line, and the
    // current one stays untagged.
    if (p != npos && lineMatches(p + 2, s)) {
        ++outcome.missCount;
        c = p + 2;
        ++i;
        goto C;
    }
    if (outcome.unmatched.empty() || outcome.unmatched.back() != tag + s) {
        outcome.unmatched.push_back(tag + s);
    }
    // Starting from i = 0, the fifth miss gives the line up. A step to the following line uses up
    // a try too.
    if (i < 4) {
        ++i;
        goto B;
    }
    ++outcome.missCount;
    p = findCrLf(c + 1);
    if (p == npos) {
        goto Finish;
    }
    c = p + 2;
    records.Rewind();
    goto A;

Finish:
    // Goes backwards so that erasing does not shift entries still to be visited. An entry is
    // dropped when its first ten characters, the tag, stand anywhere in the text.
    for (std::size_t k = outcome.unmatched.size(); k-- > 0;) {
        if (text.find(outcome.unmatched[k].substr(0, 10)) != npos) {
            outcome.unmatched.erase(outcome.unmatched.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    outcome.text = std::move(text);
    return outcome;
}

}  // namespace cantrel::testing
