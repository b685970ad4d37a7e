/*
 * Shows a long text read-only by keeping one string plus an index of where its rows begin, and
 * drawing rows straight from that string at paint time. SetText rebuilds the index and the longest
 * row's length, from which UpdateScrollBars sets both bars; the vertical bar's value is the first
 * row drawn. Row moves from the keys, the mouse and SelectLine go through MoveTo, which keeps
 * current row, anchor and scroll position in step. The selection is the span between anchor and
 * current row, in either order, and painting and copying both read it.
 */
#include "ui/lyrics_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "ui/editor_text.h"

namespace cantrel {

namespace {

// Text drawn at most a row, from the column scrolled to: wider than any
// window, where a row of megabytes would cost the painter its whole length.
constexpr std::size_t kDrawnCharacters = 1000;
constexpr int kRowIndent = 4;  // pixels, as the text box leaves them

// Row() cuts the CR LF that ends a row, so a CR or LF met while painting stands inside the row's
// text.
bool IsMarked(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\0';
}

}  // namespace

LyricsView::LyricsView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent fills only selected rows and relies on this for the background of the others.
    viewport()->setAutoFillBackground(true);
    // A child of the view, not of the viewport, so it can sit in the margin that resizeEvent opens
    // above the rows.
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("ReadOnlyNote"));
    note_->setWordWrap(true);
    note_->setMargin(3);
    note_->setAutoFillBackground(true);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->hide();
}

// The old row and scroll position are read first, because the new text resets both. "a\r\nb" gives
// rows starting at 0 and 3; "a\r\n" gives one row, with no empty row after it; an empty text gives
// none.
void LyricsView::SetText(std::u16string text, bool keepPlace) {
    const std::size_t current = current_;
    const int firstRow = verticalScrollBar()->value();
    text_ = std::move(text);
    starts_.clear();
    longestRow_ = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < text_.size(); ++k) {
        // Only the pair ends a row. The extra step over the LF keeps the scan from looking at it
        // again.
        if (text_[k] == u'\r' && k + 1 < text_.size() && text_[k + 1] == u'\n') {
            starts_.push_back(start);
            longestRow_ = std::max(longestRow_, k - start);
            start = k + 2;
            ++k;
        }
    }
    if (start < text_.size()) {  // a last row without its line end
        starts_.push_back(start);
        longestRow_ = std::max(longestRow_, text_.size() - start);
    }
    const std::size_t last = starts_.empty() ? 0 : starts_.size() - 1;
    current_ = anchor_ = keepPlace ? std::min(current, last) : 0;
    // Kept aside because MoveTo below turns the selection on, even if none was shown before.
    const bool selectionShown = keepPlace && selectionShown_;
    UpdateScrollBars();
    // After UpdateScrollBars, since a scroll bar clamps its value to the range it has at that
    // moment.
    verticalScrollBar()->setValue(keepPlace ? firstRow : 0);
    horizontalScrollBar()->setValue(0);
    if (keepPlace) {
        MoveTo(current_, false);
    }
    selectionShown_ = selectionShown;
    viewport()->update();
}

void LyricsView::SetNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    // The note's height decides the top margin, so the layout is redone here; the null event tells
    // resizeEvent that no real resize took place.
    resizeEvent(nullptr);
}

void LyricsView::SelectLine(std::int64_t line) {
    if (line >= 1 && static_cast<std::size_t>(line) <= starts_.size()) {
        MoveTo(static_cast<std::size_t>(line - 1), false);
    }
}

// With no rows both ends are row 0, so the answer is 1 and 1 even for an empty text.
std::pair<std::int64_t, std::int64_t> LyricsView::Selection() const {
    const auto [first, last] = std::minmax(anchor_, current_);
    return {static_cast<std::int64_t>(first) + 1, static_cast<std::int64_t>(last) + 1};
}

QMimeData* LyricsView::SelectionAsMimeData() const {
    if (starts_.empty()) {
        return LyricsMimeData({});
    }
    const auto [first, last] = std::minmax(anchor_, current_);
    const std::size_t from = starts_[first];
    // Up to the last selected row's end, without its line end, as a selection
    // of whole rows in the text box gives it.
    const std::size_t to = starts_[last] + Row(last).size();
    return LyricsMimeData(text_.substr(from, to - from));
}

// The row must exist. The result points into text_ and holds only until the next SetText. In
// "ab\r\ncd\r\n" the starts are 0 and 4: row 0 ends at 4 - 2 = 2, and row 1, being last, first
// ends at 8 and then drops its own line end to give 6.
std::u16string_view LyricsView::Row(std::size_t row) const {
    const std::size_t start = starts_[row];
    std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] - 2 : text_.size();
    // The length test comes before the look back, so a last row shorter than two characters is not
    // read before its start.
    if (row + 1 == starts_.size() && end >= start + 2 && text_[end - 2] == u'\r' &&
        text_[end - 1] == u'\n') {
        end -= 2;  // the last row's own line end
    }
    return std::u16string_view(text_).substr(start, end - start);
}

int LyricsView::RowHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

// Counts whole rows only, so a row cut off at the bottom edge is out of sight for MoveTo and gets
// scrolled up; at least one, so paging still moves in a tiny window.
std::size_t LyricsView::RowsInSight() const {
    return static_cast<std::size_t>(std::max(1, viewport()->height() / RowHeight()));
}

// A drag above the viewport has a negative y and stays on the first visible row. One below it
// gives a row past those in sight, which makes MoveTo scroll down.
std::size_t LyricsView::RowAt(int y) const {
    const int row = verticalScrollBar()->value() + std::max(0, y) / RowHeight();
    return starts_.empty() ? 0 : std::min(static_cast<std::size_t>(row), starts_.size() - 1);
}

void LyricsView::UpdateScrollBars() {
    const auto rows =
        static_cast<int>(std::min<std::size_t>(starts_.size(), std::numeric_limits<int>::max()));
    const auto inSight = static_cast<int>(RowsInSight());
    // The highest value puts the last row at the bottom: 100 rows with 20 in sight scroll to 80 at
    // most.
    verticalScrollBar()->setRange(0, std::max(0, rows - inSight));
    verticalScrollBar()->setPageStep(inSight);
    verticalScrollBar()->setSingleStep(1);
    // Sideways by characters: the bar need not know how wide each row draws.
    const int average = std::max(1, fontMetrics().averageCharWidth());
    const int columns = std::max(1, viewport()->width() / average);
    const auto longest =
        static_cast<int>(std::min<std::size_t>(longestRow_, std::numeric_limits<int>::max() / 2));
    // Two columns to spare past the longest row: 120 characters in 80 columns scroll to 42.
    horizontalScrollBar()->setRange(0, std::max(0, longest - columns + 2));
    horizontalScrollBar()->setPageStep(columns);
}

// Rows past the end are clamped, so callers may add to the current row without checking. Without
// `extend` the anchor follows and the selection is a single row.
void LyricsView::MoveTo(std::size_t row, bool extend) {
    if (starts_.empty()) {
        return;
    }
    current_ = std::min(row, starts_.size() - 1);
    selectionShown_ = true;
    if (!extend) {
        anchor_ = current_;
    }
    const auto first = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t inSight = RowsInSight();
    if (current_ < first) {
        verticalScrollBar()->setValue(static_cast<int>(current_));
    } else if (current_ >= first + inSight) {
        // Scrolls just far enough to make the row the bottom one: row 30 with 20 in sight puts row
        // 11 first.
        verticalScrollBar()->setValue(static_cast<int>(current_ - inSight + 1));
    }
    viewport()->update();
}

void LyricsView::resizeEvent(QResizeEvent* event) {
    if (event != nullptr) {
        QAbstractScrollArea::resizeEvent(event);
    }
    int top = 0;
    if (note_->isVisible()) {
        // Above the rows, beside the bar, which runs the whole height.
        const QRect area = contentsRect();
        const int width = area.width() - verticalScrollBar()->sizeHint().width();
        top = note_->heightForWidth(width);
        note_->setGeometry(area.left(), area.top(), width, top);
    }
    // The margin shrinks the viewport, whose size UpdateScrollBars measures, so it has to be set
    // first.
    setViewportMargins(0, top, 0, 0);
    UpdateScrollBars();
}

void LyricsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    const int height = RowHeight();
    const int ascent = fontMetrics().ascent();
    const auto column = static_cast<std::size_t>(horizontalScrollBar()->value());
    const auto [first, last] = std::minmax(anchor_, current_);
    const bool focused = hasFocus();
    // Goes on while a row's top is inside the viewport, so the partly visible row at the bottom is
    // drawn too.
    for (std::size_t row = static_cast<std::size_t>(verticalScrollBar()->value()), y = 0;
         row < starts_.size() && static_cast<int>(y) < viewport()->height(); ++row, y += height) {
        const int top = static_cast<int>(y);
        const bool selected = selectionShown_ && row >= first && row <= last;
        if (selected) {
            painter.fillRect(0, top, viewport()->width(), height,
                             colours.brush(focused ? QPalette::Active : QPalette::Inactive,
                                           QPalette::Highlight));
        }
        const QColor ink = colours.color(selected ? QPalette::HighlightedText : QPalette::Text);
        std::u16string_view shown = Row(row);
        // substr throws for a start past the end; a row shorter than the scrolled column becomes
        // empty instead.
        shown = shown.substr(std::min(column, shown.size()));
        shown = shown.substr(0, kDrawnCharacters);
        // Runs of plain characters, and each mark in grey.
        int x = kRowIndent;
        std::size_t k = 0;
        while (k < shown.size() && x < viewport()->width()) {
            const bool mark = IsMarked(shown[k]);
            std::size_t end = k + 1;
            while (end < shown.size() && IsMarked(shown[end]) == mark) {
                ++end;
            }
            QString piece;
            for (std::size_t c = k; c < end; ++c) {
                piece.append(QChar(ShownCharacter(shown[c])));
            }
            // In a selected row the marks take the highlighted text's colour, to stay readable on
            // the highlight.
            painter.setPen(mark && !selected ? MarkColor() : ink);
            painter.drawText(x, top + ascent, piece);
            x += fontMetrics().horizontalAdvance(piece);
            k = end;
        }
        if (row == current_ && focused) {
            QPen dotted(ink, 1, Qt::DotLine);
            painter.setPen(dotted);
            painter.drawRect(0, top, viewport()->width() - 1, height - 1);
        }
    }
}

void LyricsView::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const std::size_t page = RowsInSight();
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setMimeData(SelectionAsMimeData());
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        if (!starts_.empty()) {
            // The anchor goes to the top before the extending move, which leaves the last row
            // current and in view.
            anchor_ = 0;
            MoveTo(starts_.size() - 1, true);
        }
        return;
    }
    switch (event->key()) {
        case Qt::Key_Up:
            // Rows are unsigned: taking one from row 0 would wrap to a huge number, which MoveTo
            // would clamp to the last row. Page Up guards against the same.
            MoveTo(current_ > 0 ? current_ - 1 : 0, extend);
            return;
        case Qt::Key_Down:
            MoveTo(current_ + 1, extend);
            return;
        case Qt::Key_PageUp:
            MoveTo(current_ > page ? current_ - page : 0, extend);
            return;
        case Qt::Key_PageDown:
            MoveTo(current_ + page, extend);
            return;
        case Qt::Key_Home:
            if (event->modifiers().testFlag(Qt::ControlModifier)) {
                MoveTo(0, extend);
            } else {
                horizontalScrollBar()->setValue(0);
            }
            return;
        case Qt::Key_End:
            if (event->modifiers().testFlag(Qt::ControlModifier)) {
                MoveTo(starts_.empty() ? 0 : starts_.size() - 1, extend);
            }
            return;
        case Qt::Key_Left:
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Right:
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        default:
            // An ignored key event goes on to the parent widget.
            event->ignore();  // nothing here is typed
    }
}

void LyricsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        MoveTo(RowAt(event->position().toPoint().y()),
               event->modifiers().testFlag(Qt::ShiftModifier));
    }
}

void LyricsView::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button of its own, so the held ones are tested. The anchor stays where
    // the press put it.
    if (event->buttons().testFlag(Qt::LeftButton)) {
        MoveTo(RowAt(event->position().toPoint().y()), true);
    }
}

}  // namespace cantrel
