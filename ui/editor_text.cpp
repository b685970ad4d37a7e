#include "ui/editor_text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <vector>

namespace cantrel {

namespace {

constexpr char16_t kNulMark = u'\u2205';             // ∅
constexpr char16_t kLineFeedMark = u'\u2193';        // ↓
constexpr char16_t kCarriageReturnMark = u'\u21B5';  // ↵
constexpr int kMarkProperty = QTextFormat::UserProperty + 1;

QTextCharFormat MarkFormat() {
    QTextCharFormat format;
    format.setProperty(kMarkProperty, true);
    format.setForeground(MarkColor());
    return format;
}

char16_t MarkFor(char16_t c) {
    switch (c) {
        case u'\r':
            return kCarriageReturnMark;
        case u'\n':
            return kLineFeedMark;
        default:
            return kNulMark;
    }
}

char16_t UnitOfMark(char16_t mark) {
    switch (mark) {
        case kCarriageReturnMark:
            return u'\r';
        case kLineFeedMark:
            return u'\n';
        case kNulMark:
            return u'\0';
        default:
            return mark;  // no mark: kept as it is
    }
}

// The rows of the box: the text split at its CR LF pairs, so each row may
// still hold a lone CR or LF, or a NUL.
std::vector<QString> Rows(const std::u16string& text, bool& needsMarks) {
    std::vector<QString> rows(1);
    needsMarks = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') {
            rows.emplace_back();
            ++k;
            continue;
        }
        needsMarks = needsMarks || c == u'\r' || c == u'\n' || c == u'\0';
        rows.back().append(QChar(c));
    }
    return rows;
}

// Writes rows at the cursor, as the loader's text is put in the box: all of
// it as plain text at once, each mark then given its format. A song whose
// every line ends in a lone CR has a mark a line, and inserting run by run
// would cost it twice the calls, each switching formats.
void InsertRows(QTextCursor& cursor, const std::vector<QString>& rows) {
    QString all;
    std::vector<int> marks;  // offsets into `all`
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) {
            all.append(QChar(u'\n'));
        }
        for (const QChar qc : rows[k]) {
            const char16_t c = qc.unicode();
            if (c == u'\r' || c == u'\n' || c == u'\0') {
                marks.push_back(static_cast<int>(all.size()));
                all.append(QChar(MarkFor(c)));
            } else {
                all.append(qc);
            }
        }
    }
    const int start = cursor.position();
    const QTextCharFormat plain;
    cursor.insertText(all, plain);
    const int end = cursor.position();
    const QTextCharFormat mark = MarkFormat();
    QTextCursor marker(cursor.document());
    for (const int at : marks) {
        marker.setPosition(start + at);
        marker.setPosition(start + at + 1, QTextCursor::KeepAnchor);
        marker.setCharFormat(mark);
    }
    cursor.setPosition(end);
    cursor.setCharFormat(plain);  // what is typed next is text, not a mark
}

// The lyrics between two places of the document: a mark as what it stands
// for, a row's end and a Shift+Enter break as CR LF.
std::u16string TextBetween(const QTextDocument& document, int from, int to) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(std::max(to - from, 0)));
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from) {
            text.append(u"\r\n");  // the end of the row before lies between the two
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end) {
                continue;
            }
            const QString part = fragment.text().mid(start - fragment.position(), end - start);
            const bool marks = fragment.charFormat().boolProperty(kMarkProperty);
            for (QChar qc : part) {
                const char16_t c = qc.unicode();
                if (marks) {
                    text.push_back(UnitOfMark(c));
                } else if (c == QChar::LineSeparator) {
                    text.append(u"\r\n");  // a line broken with Shift+Enter
                } else {
                    text.push_back(c);
                }
            }
        }
    }
    return text;
}

// Plain text from another program, with its line ends read as the loader
// reads a file's: CR LF and a lone CR end a line, and so does LF in a text
// that holds no CR LF (one from Linux or macOS); elsewhere a lone LF, like a
// NUL, stays in its line and shows as its mark, as it would once loaded.
std::u16string LinesAsLoaded(const QString& pasted) {
    const bool lfEndsLines = !pasted.contains(QStringLiteral("\r\n"));
    std::u16string text;
    text.reserve(static_cast<std::size_t>(pasted.size()));
    for (qsizetype k = 0; k < pasted.size(); ++k) {
        const char16_t c = pasted[k].unicode();
        if (c == u'\r') {
            text.append(u"\r\n");
            if (k + 1 < pasted.size() && pasted[k + 1] == QChar(u'\n')) {
                ++k;
            }
        } else if (c == u'\n' && lfEndsLines) {
            text.append(u"\r\n");
        } else {
            text.push_back(c);
        }
    }
    return text;
}

QByteArray Utf16LittleEndian(const std::u16string& text) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size() * 2));
    for (char16_t c : text) {
        bytes.append(static_cast<char>(c & 0xFF));
        bytes.append(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::u16string FromUtf16LittleEndian(const QByteArray& bytes) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(bytes.size() / 2));
    for (qsizetype k = 0; k + 1 < bytes.size(); k += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                             static_cast<unsigned char>(bytes[k + 1]) << 8));
    }
    return text;
}

// The places in a fragment where a line separator (Shift+Enter) ends a line,
// as TextOfEditor reads it back: one that took a mark's format, typed next to
// a mark, does not.
template <typename Visit>
bool VisitLineSeparators(const QTextFragment& fragment, Visit visit) {
    if (fragment.charFormat().boolProperty(kMarkProperty)) {
        return true;
    }
    const QString part = fragment.text();
    for (qsizetype k = 0; k < part.size(); ++k) {
        if (part[k] == QChar::LineSeparator && !visit(fragment.position() + static_cast<int>(k))) {
            return false;
        }
    }
    return true;
}

// Calls `visit` with where each line of the text TextOfEditor gives back
// starts in the document, in order, until it returns false.
template <typename Visit>
void VisitLineStarts(const QTextDocument& document, Visit visit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!visit(block.position())) {
            return;
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (!VisitLineSeparators(it.fragment(),
                                     [&](int separator) { return visit(separator + 1); })) {
                return;
            }
        }
    }
}

// Where the line that starts at `start` ends: at the end of its row, or at
// the Shift+Enter break that ends it.
int LineEnd(const QTextDocument& document, int start) {
    const QTextBlock block = document.findBlock(start);
    int end = block.position() + block.length() - 1;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        VisitLineSeparators(it.fragment(), [&](int separator) {
            if (separator >= start) {
                end = std::min(end, separator);
            }
            return true;
        });
    }
    return end;
}

// A place in the text by its line, counted as TextOfEditor gives the lines
// back (1-based), and its column in that line. The text an operation puts
// in the box has the same lines where the rows may differ: a row broken with
// Shift+Enter comes back as two.
struct LinePlace {
    std::int64_t line = 1;
    int column = 0;
};

LinePlace PlaceOf(const QTextDocument& document, int position) {
    LinePlace place;
    int lineStart = 0;
    std::int64_t number = 0;
    VisitLineStarts(document, [&](int start) {
        if (start > position) {
            return false;
        }
        ++number;
        lineStart = start;
        return true;
    });
    place.line = std::max<std::int64_t>(number, 1);
    place.column = position - lineStart;
    return place;
}

// Where a place is in the box: on the last line when the text has fewer, at
// the line's end when the line is shorter.
int PositionOf(const QTextDocument& document, const LinePlace& place) {
    int lineStart = 0;
    std::int64_t number = 0;
    VisitLineStarts(document, [&](int start) {
        lineStart = start;
        return ++number < place.line;
    });
    return std::min(lineStart + place.column, LineEnd(document, lineStart));
}

}  // namespace

LyricsEditor::LyricsEditor(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &LyricsEditor::TypeAsText);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) {
                if (watching_ && added > 0) {
                    typed_.emplace_back(position, position + added);
                }
            });
}

// Other programs get the text as the file holds it; the box itself takes
// back its own type, which keeps each mark apart from a line end.
QMimeData* LyricsEditor::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    return LyricsMimeData(TextBetween(*document(), cursor.selectionStart(), cursor.selectionEnd()));
}

bool LyricsEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasFormat(QString::fromLatin1(kLyricsMimeType)) ||
           QPlainTextEdit::canInsertFromMimeData(source);
}

void LyricsEditor::insertFromMimeData(const QMimeData* source) {
    std::u16string text;
    if (source->hasFormat(QString::fromLatin1(kLyricsMimeType))) {
        text = FromUtf16LittleEndian(source->data(QString::fromLatin1(kLyricsMimeType)));
    } else if (source->hasText()) {
        text = LinesAsLoaded(source->text());
    } else {
        return;
    }
    bool needsMarks = false;
    const std::vector<QString> rows = Rows(text, needsMarks);
    QTextCursor cursor = textCursor();
    // Typing that pastes is no typing of its own: its marks stay marks.
    const bool watching = std::exchange(watching_, false);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    InsertRows(cursor, rows);
    cursor.endEditBlock();
    watching_ = watching;
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LyricsEditor::keyPressEvent(QKeyEvent* event) {
    // Only keys that type are watched: an undo or a redo brings marks back as
    // they were (Ctrl+Z comes with the text "z"), and a paste makes its own.
    const QString typed = event->text();
    const bool types = !event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo) &&
                       !event->matches(QKeySequence::Paste) &&
                       ((!typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\t')) ||
                        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (!types) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    Typing([&] { QPlainTextEdit::keyPressEvent(event); });
}

void LyricsEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    Typing([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void LyricsEditor::TypeAsText() {
    // A cursor takes the format of the character before it (at a row's
    // start, after it), so the one after a mark would type marks.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && cursor.charFormat().boolProperty(kMarkProperty)) {
        setCurrentCharFormat(QTextCharFormat());  // the caret's own, the text is untouched
    }
}

template <typename Edit>
void LyricsEditor::Typing(Edit edit) {
    TypeAsText();
    typed_.clear();
    watching_ = true;
    edit();
    watching_ = false;
    // Over a selection the caret's format cannot be set apart from the
    // selected text's, so what replaced it is set right afterwards, in the
    // same undo step.
    for (auto [from, to] : typed_) {
        to = std::min(to, document()->characterCount() - 1);
        bool marked = false;
        for (QTextBlock block = document()->findBlock(from);
             block.isValid() && block.position() < to && !marked; block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd() && !marked; ++it) {
                const QTextFragment fragment = it.fragment();
                marked = fragment.position() < to &&
                         fragment.position() + fragment.length() > from &&
                         fragment.charFormat().boolProperty(kMarkProperty);
            }
        }
        if (marked) {
            QTextCursor cursor(document());
            cursor.joinPreviousEditBlock();
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.setCharFormat(QTextCharFormat());
            cursor.endEditBlock();
        }
    }
    typed_.clear();
    TypeAsText();
}

// The text as the box shows it when it needs no marks (no lone CR or LF and
// no NUL): its CR LF pairs as the box's row ends, in one string. Nothing when
// it needs marks.
std::optional<QString> PlainRows(const std::u16string& text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') {
            shown.append(QChar(u'\n'));
            ++k;
        } else if (c == u'\r' || c == u'\n' || c == u'\0') {
            return std::nullopt;
        } else {
            shown.append(QChar(c));
        }
    }
    return shown;
}

std::size_t RowsAndMarksOf(const std::u16string& text) {
    std::size_t count = 0;
    bool rowOpen = false;  // a row has begun that no CR LF has ended yet
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') {
            ++k;
            ++count;
            rowOpen = false;
        } else {
            count += c == u'\r' || c == u'\n' || c == u'\0' ? 1 : 0;
            rowOpen = true;
        }
    }
    return count + (rowOpen ? 1 : 0);
}

void ShowInEditor(QPlainTextEdit& editor, const std::u16string& text, bool undoable) {
    if (!undoable) {
        // The quick way, for the common song: a string a row would cost a
        // large song as much memory again as its text.
        if (std::optional<QString> shown = PlainRows(text)) {
            // Inserted through a cursor, outside any edit block: on a large
            // song that takes half the time setPlainText does, which wraps
            // the insertion in one. The old text and its history go first.
            QTextDocument& document = *editor.document();
            document.setUndoRedoEnabled(false);
            document.clear();
            QTextCursor(&document).insertText(*shown);
            document.setUndoRedoEnabled(true);
            document.setModified(false);
            editor.moveCursor(QTextCursor::Start);
            return;
        }
    }
    bool needsMarks = false;
    const std::vector<QString> rows = Rows(text, needsMarks);
    QTextDocument& document = *editor.document();
    if (!undoable) {
        document.setUndoRedoEnabled(false);  // and with it, the history goes
    }
    // The user goes on where they were: replacing the whole text would leave
    // the caret at its end and the view wherever that puts it.
    const LinePlace caret = PlaceOf(document, editor.textCursor().position());
    const int scrolled = editor.verticalScrollBar()->value();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    InsertRows(cursor, rows);
    cursor.endEditBlock();
    if (!undoable) {
        document.setUndoRedoEnabled(true);
        return;
    }
    QTextCursor kept(&document);
    kept.setPosition(PositionOf(document, caret));
    editor.setTextCursor(kept);
    editor.verticalScrollBar()->setValue(scrolled);
    editor.ensureCursorVisible();
}

std::u16string TextOfEditor(const QPlainTextEdit& editor) {
    const QTextDocument& document = *editor.document();
    return TextBetween(document, 0, document.characterCount() - 1);
}

QColor MarkColor() {
    return QColor(128, 128, 128);
}

QMimeData* LyricsMimeData(const std::u16string& text) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdU16String(text));
    data->setData(QString::fromLatin1(kLyricsMimeType), Utf16LittleEndian(text));
    return data;
}

char16_t ShownCharacter(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\0' ? MarkFor(c) : c;
}

std::vector<int> LineStartsInEditor(const QTextDocument& document,
                                    const std::vector<std::int64_t>& lines) {
    std::vector<int> starts(lines.size(), -1);
    std::size_t next = 0;
    std::int64_t number = 0;
    VisitLineStarts(document, [&](int position) {
        ++number;
        for (; next < lines.size() && lines[next] <= number; ++next) {
            if (lines[next] == number) {
                starts[next] = position;
            }
        }
        return next < lines.size();
    });
    return starts;
}

void SelectLineInEditor(QPlainTextEdit& editor, int start) {
    QTextCursor cursor(editor.document());
    cursor.setPosition(start);
    cursor.setPosition(LineEnd(*editor.document(), start), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
}

}  // namespace cantrel
