#include "core/matching_pass.h"

#include <algorithm>

#include "core/case_fold.h"
#include "core/time_tag.h"
#include "core/unit_search.h"

namespace cantrel {

namespace {

constexpr std::size_t kNotFound = std::u16string::npos;

// The text being re-tagged. Everything before the cursor is final and sits in
// `done`; the rest sits in `ahead` from index `head` on. All edits happen at or
// after the cursor, and the cursor only moves forward, so the text is never
// copied as a whole while the pass runs.
class WorkText {
  public:
    explicit WorkText(std::u16string text) : ahead_(std::move(text)) {
        // A tag goes in front of a line only as the cursor passes that
        // line's CR LF (or reaches the end), so the result never outgrows
        // the text and a tag for each line: reserved once, it never moves.
        std::size_t lineEnds = 0;
        for (std::size_t at = FindCrLf(0); at != kNotFound; at = FindCrLf(at + 2)) {
            ++lineEnds;
        }
        done_.reserve(ahead_.size() + kTimeTagLength * (lineEnds + 1));
    }

    std::size_t Head() const { return head_; }
    std::size_t End() const { return ahead_.size(); }
    const std::u16string& Ahead() const { return ahead_; }

    // Index of the first CR LF at or after `from`, or kNotFound.
    std::size_t FindCrLf(std::size_t from) const {
        while (from + 1 < ahead_.size()) {
            std::size_t cr = FindUnit(ahead_, u'\r', from);
            if (cr == kNotFound || cr + 1 >= ahead_.size()) {
                return kNotFound;
            }
            if (ahead_[cr + 1] == u'\n') {
                return cr;
            }
            from = cr + 1;
        }
        return kNotFound;
    }

    // Deletes the ten characters at `at` (at >= head). Instead of closing the
    // gap by moving the long tail, the few characters between the cursor and
    // `at` move right by ten; `at` is updated to the same place in the text.
    void RemoveTagAt(std::size_t& at) {
        std::copy_backward(ahead_.begin() + static_cast<std::ptrdiff_t>(head_),
                           ahead_.begin() + static_cast<std::ptrdiff_t>(at),
                           ahead_.begin() + static_cast<std::ptrdiff_t>(at + kTimeTagLength));
        head_ += kTimeTagLength;
        at += kTimeTagLength;
    }

    void InsertAtCursor(std::u16string_view tag) { done_.append(tag); }

    // Moves the cursor to `to` (an index into Ahead()), finalising what it passes.
    void AdvanceTo(std::size_t to) {
        done_.append(ahead_, head_, to - head_);
        head_ = to;
    }

    std::u16string Finish() {
        AdvanceTo(ahead_.size());
        std::u16string().swap(ahead_);
        return std::move(done_);
    }

  private:
    std::u16string done_;
    std::u16string ahead_;
    std::size_t head_ = 0;
};

bool EqualIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view word) {
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (FoldCase(text[at + k]) != FoldCase(word[k])) {
            return false;
        }
    }
    return true;
}

bool IsKeyCharacter(char16_t folded) {
    return (folded >= u'a' && folded <= u'z') || (folded >= u'0' && folded <= u'9');
}

}  // namespace

std::size_t SyllableKeyOf(std::u16string_view line, char16_t (&key)[2]) {
    std::size_t keyLength = 0;
    for (std::size_t k = 0; k < line.size() && keyLength < 2; ++k) {
        char16_t folded = FoldCase(line[k]);
        if (IsKeyCharacter(folded)) {
            key[keyLength++] =
                folded >= u'a' ? static_cast<char16_t>(folded - u'a' + u'A') : folded;
        }
    }
    return keyLength;
}

namespace {

// Decides whether the line starting at `start` belongs to syllable `s`. As a
// side effect it strips an old tag from that line, whatever the answer, so a
// re-run never stacks a new tag on an old one.
bool LineMatches(WorkText& text, std::size_t& start, std::u16string_view s) {
    // The search starts one past `start`, so a CR LF right at `start` (an
    // empty line) does not end the line there.
    std::size_t end = text.FindCrLf(start + 1);
    if (end == kNotFound) {
        end = text.End();
    }
    if (start >= end) {
        return false;
    }
    std::u16string_view line(text.Ahead().data() + start, end - start);
    if (IsTaggedForMatching(line)) {
        text.RemoveTagAt(start);
        line = std::u16string_view(text.Ahead().data() + start, end - start);
    }

    char16_t key[2];
    const std::size_t keyLength = SyllableKeyOf(line, key);
    if (s.size() == keyLength) {
        bool same = true;
        for (std::size_t k = 0; k < keyLength; ++k) {
            same = same && UpperCase(s[k]) == key[k];
        }
        if (same) {
            return true;
        }
    }

    return SyllableStartsALaterWord(line, s);
}

}  // namespace

bool SyllableStartsALaterWord(std::u16string_view line, std::u16string_view s) {
    for (std::size_t k = FindUnit(line, u' '); k != kNotFound; k = FindUnit(line, u' ', k + 1)) {
        if (EqualIgnoringCase(line, k + 1, s)) {
            return true;
        }
        if (k + 1 < line.size() && (line[k + 1] == u'\'' || line[k + 1] == u'`') &&
            EqualIgnoringCase(line, k + 2, s)) {
            return true;
        }
    }
    return false;
}

MatchOutcome RunMatchingPass(std::u16string lyrics, KasRecordSource& records,
                             const SyllableDecoder& decodeSyllable) {
    MatchOutcome outcome;
    WorkText text(std::move(lyrics));
    // `failures` counts the records in a row that fit neither the current nor
    // the next line; the fifth gives the current line up.
    bool finished = false;
    while (!finished) {
        std::int64_t failures = 0;
        bool restart = false;
        while (!restart && !finished) {
            if (records.AtEnd()) {
                finished = true;
                break;
            }
            KasRecord record = records.Next();
            if (record.IsEndMark()) {
                finished = true;
                break;
            }
            const std::u16string syllable = decodeSyllable(record.SyllableBytes());

            bool tryCurrentLine = true;
            while (tryCurrentLine) {
                tryCurrentLine = false;
                std::size_t start = text.Head();
                if (LineMatches(text, start, syllable)) {
                    // The tag is written only here: a song that fits its
                    // lyrics badly reads most records in vain.
                    char16_t tag[kTimeTagLength];
                    FormatTimeTagInto(record.Seconds(), tag);
                    text.InsertAtCursor(std::u16string_view(tag, kTimeTagLength));
                    std::size_t lineEnd = text.FindCrLf(text.Head());
                    if (lineEnd == kNotFound) {
                        finished = true;
                    } else {
                        text.AdvanceTo(lineEnd + 2);
                        restart = true;
                    }
                    break;
                }
                // Look ahead: perhaps the current line has no record of its own.
                std::size_t lineEnd = text.FindCrLf(text.Head() + 1);
                if (lineEnd != kNotFound) {
                    std::size_t next = lineEnd + 2;
                    if (LineMatches(text, next, syllable)) {
                        ++outcome.missCount;
                        text.AdvanceTo(next);
                        ++failures;
                        tryCurrentLine = true;
                        continue;
                    }
                }
                outcome.unmatched.Add(record, syllable);
                if (failures < 4) {
                    ++failures;
                    break;
                }
                // Five records in a row fit neither line: give the current line
                // up and try those five records again on the next one.
                ++outcome.missCount;
                lineEnd = text.FindCrLf(text.Head() + 1);
                if (lineEnd == kNotFound) {
                    finished = true;
                } else {
                    text.AdvanceTo(lineEnd + 2);
                    records.Rewind();
                    restart = true;
                }
            }
        }
    }
    outcome.text = text.Finish();
    // Records whose tag ended up in the text found their line after all.
    outcome.unmatched.Prune(outcome.text);
    return outcome;
}

}  // namespace cantrel
