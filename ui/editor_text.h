#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QColor;
class QMimeData;
class QTextDocument;

namespace cantrel {

// The text box shows the lyrics one line a row and gives back what the user
// typed with CR LF line ends, so the matching pass, the clean-up and the
// exports see an edited text exactly as they would see a loaded one.
//
// A lone CR or LF inside a line, and a NUL, are no line ends: they show as
// the marks ↵, ↓ and ∅ (which the fonts every desktop has can draw), greyed,
// and come back as what they were. The marks are told apart from the same
// characters in the lyrics by their format, so a "↓" in a song stays a "↓".

// The clipboard type that carries a piece of the box from one place to
// another: the text it stands for, as UTF-16 little endian, so that a lone CR
// or LF is told apart from a line end and comes back as the same mark.
inline constexpr char kLyricsMimeType[] = "application/x-cantrel-lyrics";

// The lyrics text box. Cut, copy, paste and drag-and-drop within it keep a
// mark what it stands for, and nothing typed takes a mark's format: only the
// loader and the clipboard make marks.
class LyricsEditor : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit LyricsEditor(QWidget* parent = nullptr);

    // Public so that a drag within the box can be played through them.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    // What comes next at the caret is typed text, not a mark.
    void TypeAsText();
    // Runs a key's or input method's own editing, then gives back its plain
    // format to any text it typed over a selection that ended on a mark.
    template <typename Edit>
    void Typing(Edit edit);

    bool watching_ = false;
    std::vector<std::pair<int, int>> typed_;  // where the watched editing added text
};

// Puts `text` in the box. With `undoable`, the change is one step of the
// box's undo history (a clean-up, a new matching), and the caret stays on the
// line of the same number, at the same column or the line's end, in view;
// otherwise the history starts afresh (another song).
void ShowInEditor(QPlainTextEdit& editor, const std::u16string& text, bool undoable);

// What the text costs the box: its rows (the text split at its CR LF pairs,
// an empty last one aside) and its marks (each lone CR or LF and each NUL is
// a piece of its own).
std::size_t RowsAndMarksOf(const std::u16string& text);

// The box's text as the lyrics it stands for.
std::u16string TextOfEditor(const QPlainTextEdit& editor);

// A character as the box shows it: a lone CR, LF or NUL as its mark.
char16_t ShownCharacter(char16_t c);

// The grey of the marks.
QColor MarkColor();

// A piece of lyrics as the box's copy gives it: as text for other programs,
// and in the box's own type for the box.
QMimeData* LyricsMimeData(const std::u16string& text);

// Where lines of the text TextOfEditor gives back start in the box's
// document, for the line numbers in `lines` (1-based, ascending); -1 for a
// number past the last line. A row of the box is not always one line: a row
// broken with Shift+Enter is two.
std::vector<int> LineStartsInEditor(const QTextDocument& document,
                                    const std::vector<std::int64_t>& lines);

// Selects the line that starts at `start` in the box, up to its line end, and
// scrolls it into view.
void SelectLineInEditor(QPlainTextEdit& editor, int start);

}  // namespace cantrel
