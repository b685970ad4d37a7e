#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QMimeData;

namespace cantrel {

// A read-only view of a song too large for the text box to take in good
// time: the box builds a block of its document for every row, some
// microseconds each, so a song of hundreds of thousands of lines would keep
// the window waiting many times as long as the command line takes to tag it.
// This view keeps the text once, with where each line starts, and paints only
// the rows in sight: it shows any song at once and lets it go at once.
//
// It shows the lines as the text box does (a lone CR, LF or NUL as its grey
// mark), a current line the keys and the mouse move, and a selection of
// whole lines that Ctrl+C copies as the text box would.
class LyricsView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit LyricsView(QWidget* parent = nullptr);

    // Shows `text` (lines ended by CR LF). With `keepPlace`, the current line
    // keeps its number and the view its first row, as far as the new text
    // reaches; otherwise the view starts at the top.
    void SetText(std::u16string text, bool keepPlace);
    const std::u16string& Text() const { return text_; }
    std::size_t LineCount() const { return starts_.size(); }

    // A line above the rows, saying why the song is shown this way.
    void SetNote(const QString& note);

    // Makes line `line` (1-based) the current one, selected, and in view.
    void SelectLine(std::int64_t line);
    // The selected lines, first and last, 1-based; one line when nothing
    // more is selected.
    std::pair<std::int64_t, std::int64_t> Selection() const;

    // The selected lines as the text box's copy gives them.
    QMimeData* SelectionAsMimeData() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    std::u16string_view Row(std::size_t row) const;
    int RowHeight() const;
    std::size_t RowsInSight() const;
    std::size_t RowAt(int y) const;
    void UpdateScrollBars();
    // Moves the current line, extending the selection from its anchor or
    // starting a new one, and scrolls it into view.
    void MoveTo(std::size_t row, bool extend);

    std::u16string text_;
    std::vector<std::size_t> starts_;  // where each row starts in text_
    std::size_t longestRow_ = 0;       // in characters, for the horizontal bar
    std::size_t current_ = 0;
    std::size_t anchor_ = 0;
    // A new song shows no selection until the user makes one.
    bool selectionShown_ = false;
    QLabel* note_ = nullptr;
};

}  // namespace cantrel
