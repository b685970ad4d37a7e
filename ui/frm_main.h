#pragma once

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/placement.h"
#include "document/document_settings.h"
#include "document/song_state.h"
#include "platform/file_dialogs.h"
#include "ui/message_boxes.h"

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace cantrel {

class LyricsView;

// What a close asked for during a load or a matching pass does.
enum class CloseDuring {
    kWaits,  // the work changes the song shown: the close comes once it is whole
    kEnds,   // the work only reads another song: the program may end at once
};
class UnmatchedModel;

// What the main window needs from outside; tests put fakes in.
struct FrmMainServices {
    MessageBoxes& messages;
    FileDialogs& dialogs;
    const DocumentSettings& settings;
    // The karaoke player's lyrics folder on this machine, or empty.
    std::function<std::string()> playerLyricsFolder;
};

// The main window: it owns the song's state, shows the text, the line count,
// the rating and the unmatched timings, carries the five commands, and puts
// an unmatched timing's tag where the placement pass suggests.
class FrmMain : public QWidget {
    Q_OBJECT

  public:
    explicit FrmMain(FrmMainServices services, QWidget* parent = nullptr);

    // The two start-up events, in this order, before the window is shown.
    void Initialize();
    void Load(const std::string& commandLine);

    const SongState& State() const { return state_; }
    // The document as the operations see it: the text box's text, edits
    // included, with CR LF line ends.
    std::u16string CurrentText();

  public slots:
    void Command1_Click();  // Open Kas File
    void Command2_Click();  // Re-Do Matching
    void Command3_Click();  // Export LRC
    void Command4_Click();  // Export SNC
    void Command5_Click();  // Clean Up
    void lblAbout_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // How new text reaches the text box: another song starts the undo
    // history afresh; an operation on the text is one step of it.
    enum class TextChange { kNewSong, kUndoable };

    void BuildControls();
    void OpenKasPath(const std::string& path);
    void Export(const char* extension, const FileFilter& filter, const char* defaultExt, bool snc);
    void Report(const std::optional<Message>& message);
    void Refresh(TextChange change = TextChange::kNewSong);
    void FitLabels();
    // Whether the text holds changes that were never exported, and if so,
    // whether the user agrees to let them go.
    bool MayDiscardEdits();

    // The timings that found no line, placed by hand with the placement
    // pass's help. What it suggests for an item of the list: the line, how
    // sure, and how that line starts, for the item's tooltip.
    struct Suggestion {
        std::int64_t line = 0;
        Confidence confidence = Confidence::kMaybe;
        QString lineStart;
    };
    // The suggestions for the list's items on the text as it is now; worked
    // out when first asked for after a change of either, never while typing.
    const QHash<QString, Suggestion>& Suggestions();
    QString TipFor(const QString& item);
    // For the list's row `row`: at the mouse, or below the item when it was
    // reached with the keyboard.
    void ShowTipFor(int row, std::optional<QPoint> at = std::nullopt);
    void PlaceItem(int row);
    void PlaceAllSure();
    // Puts each item's tag in front of its suggested line as one step of the
    // text box's undo history, and takes the items off the list; Ctrl+Z
    // brings both back. Returns the first line it tagged.
    std::optional<std::int64_t> Place(
        const std::vector<std::pair<QString, Suggestion>>& placements);
    std::optional<std::int64_t> PlaceReadOnly(
        const std::vector<std::pair<QString, Suggestion>>& byLine);
    void SetPlaced(const QStringList& items, bool placed, std::uint64_t listNumber);
    // A new unmatched list: nothing of it is placed yet.
    void ForgetPlacements();
    void ListUnmatched();

    // A song too large for the text box to take in good time is shown in a
    // read-only view instead. Its operations (Re-Do Matching, Clean Up,
    // placements) keep a short history of their own for Ctrl+Z and Ctrl+Y,
    // each step the text before it and the items it placed.
    struct TextStep {
        std::u16string text;
        QStringList placed;
        std::uint64_t listNumber = 0;
    };
    void Undo();
    void Redo();
    // Takes the last step of `from` back or forward (`placed`: what its
    // items become), keeping the way back in `to`.
    void Retrace(std::vector<TextStep>& from, std::vector<TextStep>& to, bool placed);
    void RememberStep(std::vector<TextStep>& steps, TextStep step);
    void ShowReadOnly(std::u16string text);

    FrmMainServices services_;
    SongState state_;
    std::u16string shownText_;  // what the text box was last given
    std::u16string savedText_;  // the text as last loaded or exported
    bool textEdited_ = false;
    bool settingText_ = false;
    // Items of the unmatched list whose tags the user placed; they stay off
    // the list until the matching pass makes a new one.
    QSet<QString> placedItems_;
    // Counts the unmatched lists the window has shown, so that undoing a
    // placement made on an earlier list leaves the current one alone.
    std::uint64_t listNumber_ = 0;
    std::optional<QHash<QString, Suggestion>> suggestions_;
    bool readOnly_ = false;
    // Set while a load or a matching pass runs on a thread of its own.
    std::optional<CloseDuring> working_;
    std::vector<TextStep> undoSteps_;
    std::vector<TextStep> redoSteps_;

    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command5_ = nullptr;
    QLabel* lblLines_ = nullptr;
    QLabel* lblMatch_ = nullptr;
    QLabel* lblMsg_ = nullptr;
    QLabel* lblAbout_ = nullptr;
    QLabel* lblNotFound_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    LyricsView* view_ = nullptr;
    QListView* list1_ = nullptr;
    UnmatchedModel* listModel_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QAction* placeAllSure_ = nullptr;
};

// Qt needs the window's native id to stand for it as a dialog's owner.
WindowHandle HandleOf(QWidget& window);

}  // namespace cantrel
