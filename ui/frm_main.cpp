#include "ui/frm_main.h"

#include <QAbstractUndoItem>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>

#include "core/line_walk.h"
#include "core/time_tag.h"
#include "document/export_encoding.h"
#include "document/lyrics_loading.h"
#include "document/lyrics_text.h"
#include "document/match_tags.h"
#include "platform/common_controls.h"
#include "platform/files.h"
#include "platform/unicode_text.h"
#include "ui/about_text.h"
#include "ui/control_styles.h"
#include "ui/editor_text.h"
#include "ui/frm_clean_up.h"
#include "ui/lyrics_view.h"
#include "ui/startup.h"
#include "ui/twips.h"
#include "ui/unmatched_model.h"

namespace cantrel {

namespace {

QString ToQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QPushButton* MakeButton(QWidget& owner, const char* name, const char* caption, int left) {
    auto* button = new QPushButton(QString::fromUtf8(caption), &owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(WindowFont(8.25, true));
    button->setAutoDefault(false);
    PlaceInTwips(*button, left, 60, 1635, 435);
    return button;
}

QLabel* MakeLabel(QWidget& owner, const char* name, const char* caption, int left, int top,
                  int width, int height, double pointSize) {
    auto* label = new QLabel(QString::fromUtf8(caption), &owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(WindowFont(pointSize, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceInTwips(*label, left, top, width, height);
    return label;
}

// How a line starts, for a tooltip: about thirty characters, a lone CR, LF
// or NUL shown as the text box shows it.
QString StartOfLine(std::u16string_view line) {
    constexpr qsizetype kShown = 30;
    QString shown;
    for (char16_t c : line.substr(0, kShown + 1)) {
        shown.append(QChar(ShownCharacter(c)));
    }
    if (shown.size() > kShown) {
        qsizetype cut = kShown - 1;
        if (shown[cut - 1].isHighSurrogate()) {
            --cut;
        }
        while (cut > 0 && shown[cut - 1].isSpace()) {
            --cut;
        }
        shown.truncate(cut);
        shown.append(QChar(0x2026));  // …
    }
    return shown;
}

// A placement's part in the text box's undo history, in the same step as its
// tags: undoing it brings the placed items back to the list, redoing takes
// them off again.
class PlacementUndo final : public QAbstractUndoItem {
  public:
    explicit PlacementUndo(std::function<void(bool placed)> setPlaced)
        : setPlaced_(std::move(setPlaced)) {}
    void undo() override { setPlaced_(false); }
    void redo() override { setPlaced_(true); }

  private:
    std::function<void(bool placed)> setPlaced_;
};

// The most the text box edits: above it a song is shown read-only. The box
// builds a block of its document a row, some five microseconds each, where
// the command line reads a row in under one: past a few tens of thousands of
// rows the window would keep the user waiting several times as long as the
// command line takes, for lyrics no one edits by hand.
constexpr std::size_t kLargestSongToEdit = 20000;

// How many operations on a read-only song Ctrl+Z takes back: each step keeps
// a copy of the whole text.
constexpr std::size_t kReadOnlySteps = 10;

std::string Grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

// Tells the user the window is at work on what may take seconds with a large
// song: the busy cursor, and the stage in the verdict label, painted at once.
// At the end the label shows the song's verdict again.
class BusyStages {
  public:
    BusyStages(QLabel& label, std::function<QString()> verdict)
        : label_(label), verdict_(std::move(verdict)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    BusyStages(const BusyStages&) = delete;
    BusyStages& operator=(const BusyStages&) = delete;
    ~BusyStages() { Done(); }

    // Before a message: the message box shows the plain cursor, and the
    // window behind it the song's verdict.
    void Done() {
        if (busy_) {
            busy_ = false;
            label_.setText(verdict_());
            QApplication::restoreOverrideCursor();
        }
    }

    void Stage(const char* text) {
        label_.setText(QString::fromUtf8(text));
        // The label, and the window wherever a dialog just closed over it,
        // are painted now; what the user types waits for the work to end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

  private:
    QLabel& label_;
    std::function<QString()> verdict_;
    bool busy_ = true;
};

// What the mouse and the keys do while a song loads: nothing, as the busy
// cursor says. A close the window manager asks for is no such event, and
// gets through.
class InputBlocker final : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::ToolTip:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
                return true;
            default:
                return false;
        }
    }
};

// Runs `work` (a load or a matching pass, seconds long on the largest songs)
// on a thread of its own while the window goes on painting itself: a window
// dragged over it, or uncovered, is drawn again at once. What the user types
// waits, as during any stage. The work touches only what it is given; the
// text view and the list draw from copies of their own. `working` is set
// meanwhile; a file dropped is refused, and a close waits or ends the
// program as `closing` says. Qt holds a close back with the keys and the
// mouse, so where it may end the program, those are dropped by a filter
// instead and everything else is let through.
template <typename Work>
auto WhilePainting(std::optional<CloseDuring>& working, CloseDuring closing, Work work) {
    working = closing;
    auto done = std::async(std::launch::async, std::move(work));
    InputBlocker blocker;
    QEventLoop::ProcessEventsFlags events = QEventLoop::ExcludeUserInputEvents;
    if (closing == CloseDuring::kEnds) {
        QCoreApplication::instance()->installEventFilter(&blocker);
        events = QEventLoop::AllEvents;
    }
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        QCoreApplication::processEvents(events);
    }
    QCoreApplication::instance()->removeEventFilter(&blocker);
    working.reset();
    return done.get();
}

// Whether a load failed on the karaoke file itself (it cannot be read, or
// holds no timings) rather than on the lyrics.
bool KaraokeFileFailed(const Message& problem) {
    return problem.problem == Problem::kKasUnreadable || problem.problem == Problem::kNoRecords;
}

// Enter, from the main keys or the keypad; a keypad key comes with the keypad
// modifier, which is no modifier the user pressed.
bool IsEnter(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Both redo keys: Linux desktops bind only Ctrl+Shift+Z, and users who come
// from Windows press Ctrl+Y.
bool IsRedo(const QKeyEvent& key) {
    const Qt::KeyboardModifiers pressed = key.modifiers() & ~Qt::KeypadModifier;
    return key.matches(QKeySequence::Redo) ||
           (key.key() == Qt::Key_Y && pressed == Qt::ControlModifier) ||
           (key.key() == Qt::Key_Z && pressed == (Qt::ControlModifier | Qt::ShiftModifier));
}

// The row of labels under the buttons, left to right, in twips. Where each
// one stands also tells the room free beside it: from the end of the label
// before it to the start of the one after it (or the window's edge).
struct LabelPlace {
    const char* name;
    const char* caption;
    int left, top, width, height;
    double points;
};
constexpr LabelPlace kLabelRow[] = {
    {"lblLines", "0 Lines", 120, 600, 1515, 255, 9.75},
    {"lblMatch", "0% Match", 1740, 600, 1575, 255, 9.75},
    {"lblMsg", "No File Opened", 3420, 600, 1575, 255, 9.75},
    {"lblAbout", "About", 5100, 600, 1575, 255, 9.75},
    {"lblNotFound", "Tags Not Matched:", 6780, 660, 1695, 195, 8.25},
};
constexpr int kWindowWidth = 8475;
constexpr int kWindowHeight = 6660;

}  // namespace

WindowHandle HandleOf(QWidget& window) {
    return static_cast<WindowHandle>(window.winId());
}

FrmMain::FrmMain(FrmMainServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ToQString(state_.Caption));
    MakeFixedToolWindow(*this, kWindowWidth, kWindowHeight, false);
    setAcceptDrops(true);
    BuildControls();
    Refresh();
}

void FrmMain::BuildControls() {
    command1_ = MakeButton(*this, "Command1", "&Open Kas File ...", 60);
    command2_ = MakeButton(*this, "Command2", "&Re-Do Matching", 1740);
    command5_ = MakeButton(*this, "Command5", "&Clean Up...", 3420);
    command3_ = MakeButton(*this, "Command3", "Export &LRC ...", 5100);
    command4_ = MakeButton(*this, "Command4", "Export &SNC ...", 6780);

    QLabel* row[std::size(kLabelRow)];
    for (std::size_t k = 0; k < std::size(kLabelRow); ++k) {
        const LabelPlace& label = kLabelRow[k];
        row[k] = MakeLabel(*this, label.name, label.caption, label.left, label.top, label.width,
                           label.height, label.points);
    }
    lblLines_ = row[0];
    lblMatch_ = row[1];
    lblMsg_ = row[2];
    lblAbout_ = row[3];
    lblNotFound_ = row[4];
    lblAbout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetTextColor(*lblAbout_, QColor(0, 0, 192));
    lblAbout_->setToolTip(QString::fromUtf8(kAboutText));
    lblAbout_->setCursor(Qt::PointingHandCursor);
    lblAbout_->installEventFilter(this);
    SetTextColor(*lblNotFound_, QColor(192, 0, 0));

    text1_ = new LyricsEditor(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(WindowFont(9.75, false));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PlaceInTwips(*text1_, 60, 900, 6675, 5715);
    // Tab moves on to the next control, as in any form: a tab typed in front
    // of a tag would cost that line its tag. Ctrl+Tab types one.
    text1_->setTabChangesFocus(true);
    text1_->installEventFilter(this);
    // A karaoke file dropped on the text opens like one dropped on the window;
    // nothing else dropped from outside is typed into the lyrics.
    text1_->viewport()->installEventFilter(this);
    connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_) {
            textEdited_ = true;
        }
        suggestions_.reset();  // worked out again only when next asked for
    });

    view_ = new LyricsView(this);
    view_->setObjectName(QStringLiteral("Text1ReadOnly"));
    view_->setFont(text1_->font());
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setGeometry(text1_->geometry());
    view_->hide();
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);

    list1_ = new QListView(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(WindowFont(8.25, false));
    listModel_ = new UnmatchedModel(list1_);
    list1_->setModel(listModel_);
    list1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every item is one line of the same font: measuring one is enough, where
    // a large song lists hundreds of thousands.
    list1_->setUniformItemSizes(true);
    PlaceInTwips(*list1_, 6780, 900, 1635, 5715);
    // An item's tooltip names the line the placement pass suggests for it;
    // a double-click or Enter puts its tag there, and the context menu
    // places every sure suggestion at once.
    list1_->installEventFilter(this);
    list1_->viewport()->installEventFilter(this);
    connect(list1_, &QListView::doubleClicked, this,
            [this](const QModelIndex& item) { PlaceItem(item.row()); });
    listMenu_ = new QMenu(list1_);
    listMenu_->setObjectName(QStringLiteral("List1Menu"));
    placeAllSure_ = listMenu_->addAction(QStringLiteral("Place all &sure suggestions"));
    connect(placeAllSure_, &QAction::triggered, this, &FrmMain::PlaceAllSure);
    list1_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QHash<QString, Suggestion>& suggestions = Suggestions();
        placeAllSure_->setEnabled(
            std::any_of(suggestions.begin(), suggestions.end(),
                        [](const Suggestion& s) { return s.confidence == Confidence::kSure; }));
        listMenu_->popup(list1_->viewport()->mapToGlobal(at));
    });

    // Enter presses the button that has the focus, as Space does.
    for (QPushButton* button : {command1_, command2_, command5_, command3_, command4_}) {
        button->installEventFilter(this);
    }
    // Tab visits the controls as they are laid out.
    QWidget* order[] = {command1_, command2_, command5_, command3_,
                        command4_, text1_,    view_,     list1_};
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) {
        setTabOrder(order[k], order[k + 1]);
    }

    connect(command1_, &QPushButton::clicked, this, &FrmMain::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &FrmMain::Command2_Click);
    connect(command3_, &QPushButton::clicked, this, &FrmMain::Command3_Click);
    connect(command4_, &QPushButton::clicked, this, &FrmMain::Command4_Click);
    connect(command5_, &QPushButton::clicked, this, &FrmMain::Command5_Click);
}

void FrmMain::Initialize() {
    InitCommonControls();
}

void FrmMain::Load(const std::string& commandLine) {
    std::optional<std::string> path = CommandLinePath(commandLine);
    if (!path || !IsExistingFile(*path)) {
        return;
    }
    CurrentText();
    BusyStages busy(*lblMsg_, [this] { return ToQString(state_.VerdictLabel); });
    busy.Stage("Matching...");
    SongState opened = state_;
    opened.KasPath = *path;
    std::optional<Message> problem = WhilePainting(
        working_, CloseDuring::kEnds, [&] { return LoadLyrics(opened, services_.settings); });
    if (problem && KaraokeFileFailed(*problem)) {
        // No song to tag: the window stays empty, and the open dialog offers
        // the file the next time, as when its lyrics are missing.
        state_.KasPath = *path;
    } else {
        state_ = std::move(opened);
        busy.Stage("Displaying...");
    }
    if (problem) {
        busy.Done();
    }
    Report(problem);
    Refresh();
    savedText_ = state_.LyricsText;
}

std::u16string FrmMain::CurrentText() {
    if (textEdited_) {
        state_.LyricsText = TextOfEditor(*text1_);
        shownText_ = state_.LyricsText;
        textEdited_ = false;
    }
    return state_.LyricsText;
}

void FrmMain::Command1_Click() {
    if (!MayDiscardEdits()) {
        return;
    }
    std::string initialFolder = services_.playerLyricsFolder ? services_.playerLyricsFolder() : "";
    // The current path is offered first. A cancelled dialog changes nothing:
    // the window goes on working on the song it shows.
    std::optional<std::string> chosen =
        ShowOpen(state_.KasPath, {"Karaoke Files (*.KAS)", "*.KAS"}, initialFolder, "KAS",
                 HandleOf(*this), services_.dialogs);
    if (chosen) {
        OpenKasPath(*chosen);
    }
}

void FrmMain::Command2_Click() {
    CurrentText();
    BusyStages busy(*lblMsg_, [this] { return ToQString(state_.VerdictLabel); });
    busy.Stage("Matching...");
    const std::optional<Message> problem = WhilePainting(
        working_, CloseDuring::kWaits, [&] { return MatchTags(state_, services_.settings); });
    busy.Stage("Displaying...");
    if (!problem) {
        ForgetPlacements();
    }
    if (problem) {
        busy.Done();
    }
    Report(problem);
    Refresh(TextChange::kUndoable);
}

void FrmMain::Command3_Click() {
    Export("lrc", {"LRC Files (*.LRC)", "*.LRC"}, "LRC", false);
}

void FrmMain::Command4_Click() {
    Export("snc", {"SNC Files (*.SNC)", "*.SNC"}, "SNC", true);
}

void FrmMain::Command5_Click() {
    CurrentText();
    FrmCleanUp dialog(this, state_.LyricsText);
    if (dialog.exec() == QDialog::Accepted) {
        BusyStages busy(*lblMsg_, [this] { return ToQString(state_.VerdictLabel); });
        busy.Stage("Displaying...");
        Refresh(TextChange::kUndoable);
    }
}

void FrmMain::lblAbout_Click() {
    services_.messages.Show(this, QStringLiteral("About"), QString::fromUtf8(kAboutText),
                            MessageBoxes::Icon::kInformation);
}

void FrmMain::Export(const char* extension, const FileFilter& filter, const char* defaultExt,
                     bool snc) {
    std::optional<std::string> path =
        ShowSave(ProposedExportName(state_.KasPath, extension), filter, "Save As...", defaultExt,
                 HandleOf(*this), services_.dialogs);
    if (!path) {
        return;
    }
    CurrentText();
    const std::optional<Message> problem = WriteExport(
        state_, *path, services_.settings, snc ? ExportFormat::kSnc : ExportFormat::kLrc);
    Report(problem);
    if (!problem) {
        savedText_ = state_.LyricsText;  // exported counts as saved
    }
}

void FrmMain::OpenKasPath(const std::string& path) {
    // Loaded aside first: a song whose lyrics are missing, too short or
    // unreadable, or whose karaoke file cannot be read or holds no timings,
    // leaves the window on the song it shows, so its path, its caption, its
    // text and rating, the names the exports propose and Re-Do all stay that
    // song's. Untagged lyrics are no song to export.
    CurrentText();
    BusyStages busy(*lblMsg_, [this] { return ToQString(state_.VerdictLabel); });
    busy.Stage("Matching...");
    SongState opened = state_;
    opened.KasPath = path;
    const std::optional<Message> problem = WhilePainting(
        working_, CloseDuring::kEnds, [&] { return LoadLyrics(opened, services_.settings); });
    const bool loaded = !problem;
    if (loaded) {
        state_ = std::move(opened);
        busy.Stage("Displaying...");
    }
    if (problem) {
        busy.Done();
    }
    Report(problem);
    if (loaded) {
        Refresh();
        savedText_ = state_.LyricsText;
    }
}

bool FrmMain::MayDiscardEdits() {
    if (CurrentText() == savedText_) {
        return true;
    }
    // Text typed or pasted before any song loaded is work too (lyrics
    // written by hand, say), though it belongs to no song.
    if (!state_.EditingEnabled) {
        return services_.messages.Confirm(
            this, QString::fromLatin1(kProgramCaption),
            QStringLiteral("The text box holds text that was not exported as LRC or SNC."
                           "\n\nDiscard it?"));
    }
    const QString song = QString::fromStdString(state_.KasPath);
    return services_.messages.Confirm(
        this, QString::fromLatin1(kProgramCaption),
        QStringLiteral("The lyrics of \"%1\" hold changes that were not exported as LRC or "
                       "SNC.\n\nDiscard the changes?")
            .arg(song));
}

void FrmMain::Report(const std::optional<Message>& message) {
    if (message) {
        services_.messages.Show(this, ToQString(message->title), ToQString(message->text),
                                MessageBoxes::Icon::kCritical);
    }
}

void FrmMain::Refresh(TextChange change) {
    setWindowTitle(ToQString(state_.Caption));
    lblLines_->setText(ToQString(state_.LinesLabel));
    lblMatch_->setText(ToQString(state_.MatchLabel));
    lblMsg_->setText(ToQString(state_.VerdictLabel));
    FitLabels();
    for (QPushButton* button : {command2_, command3_, command4_, command5_}) {
        button->setEnabled(state_.EditingEnabled);
    }
    const bool wasReadOnly = readOnly_;
    if (change == TextChange::kNewSong) {
        readOnly_ = RowsAndMarksOf(state_.LyricsText) > kLargestSongToEdit;
        undoSteps_.clear();
        redoSteps_.clear();
    }
    if (readOnly_ != wasReadOnly) {
        // The widget left behind lets its text go.
        if (readOnly_) {
            settingText_ = true;
            ShowInEditor(*text1_, {}, false);
            settingText_ = false;
        } else {
            view_->SetText({}, false);
        }
        shownText_.clear();
        text1_->setVisible(!readOnly_);
        view_->setVisible(readOnly_);
    }
    if (readOnly_) {
        if (change == TextChange::kNewSong) {
            view_->SetNote(
                QStringLiteral("Shown read-only: the text box edits songs of up to %1 lines. "
                               "Re-Do Matching, Clean Up, placing timings, Ctrl+Z and the "
                               "exports work as usual.")
                    .arg(QString::fromStdString(Grouped(kLargestSongToEdit))));
        }
        if (state_.LyricsText != shownText_ || change == TextChange::kNewSong) {
            if (change == TextChange::kUndoable) {
                RememberStep(undoSteps_, {shownText_, {}, listNumber_});
                redoSteps_.clear();
            }
            view_->SetText(state_.LyricsText, change == TextChange::kUndoable);
            shownText_ = state_.LyricsText;
        }
    } else if (state_.LyricsText != shownText_ || textEdited_) {
        settingText_ = true;
        ShowInEditor(*text1_, state_.LyricsText, change == TextChange::kUndoable);
        settingText_ = false;
        shownText_ = state_.LyricsText;
        textEdited_ = false;
    }
    if (change == TextChange::kNewSong) {
        ForgetPlacements();
    }
    ListUnmatched();
}

void FrmMain::ForgetPlacements() {
    placedItems_.clear();
    ++listNumber_;
}

void FrmMain::ListUnmatched() {
    listModel_->Show(state_.Unmatched, placedItems_);
    suggestions_.reset();
}

const QHash<QString, FrmMain::Suggestion>& FrmMain::Suggestions() {
    if (suggestions_) {
        return *suggestions_;
    }
    const std::u16string text = CurrentText();
    // A record listed again after a rewind is one timing: the list's items
    // are read once each, not once a row (a song can list millions).
    std::vector<QString> items;
    std::vector<UnmatchedTiming> timings;
    QSet<QString> seen;
    state_.Unmatched.ForEachDistinct([&](std::u16string_view shown) {
        QString item = QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
        if (placedItems_.contains(item) || seen.contains(item)) {
            return;
        }
        seen.insert(item);
        if (std::optional<UnmatchedTiming> timing = TimingOfItem(shown)) {
            items.push_back(std::move(item));
            timings.push_back(std::move(*timing));
        }
    });
    std::vector<PlacementSuggestion> found = SuggestPlacements(text, timings);
    // The suggested lines' starts, in one walk over the text.
    std::sort(
        found.begin(), found.end(),
        [](const PlacementSuggestion& a, const PlacementSuggestion& b) { return a.line < b.line; });
    QHash<QString, Suggestion> suggestions;
    LineWalk walk(text, LineEnds::kCrLf);
    WalkedLine line;
    for (const PlacementSuggestion& suggestion : found) {
        while (line.number < suggestion.line && !walk.AtEnd()) {
            line = walk.Next();
        }
        if (line.number == suggestion.line) {
            // A line may be tagged already (its tag taken from another
            // record): the tip shows its words.
            std::u16string_view words = line.text;
            while (ReadWellFormedTag(words)) {
                words.remove_prefix(kTimeTagLength);
            }
            suggestions.insert(items[suggestion.timing],
                               {suggestion.line, suggestion.confidence, StartOfLine(words)});
        }
    }
    suggestions_ = std::move(suggestions);
    return *suggestions_;
}

QString FrmMain::TipFor(const QString& item) {
    const QHash<QString, Suggestion>& suggestions = Suggestions();
    const auto found = suggestions.find(item);
    if (found == suggestions.end()) {
        return QStringLiteral("No line fits this timing");
    }
    const QString tip = QStringLiteral("Line %1: %2 (%3)")
                            .arg(QString::number(found->line), found->lineStart,
                                 found->confidence == Confidence::kSure ? QStringLiteral("sure")
                                                                        : QStringLiteral("maybe"));
    // A lyric that looks like markup ("<i>Oh</i>") is shown as it is written.
    if (Qt::mightBeRichText(tip)) {
        return QStringLiteral("<p style='white-space:pre'>") + tip.toHtmlEscaped() +
               QStringLiteral("</p>");
    }
    return tip;
}

void FrmMain::ShowTipFor(int row, std::optional<QPoint> at) {
    const QRect place = list1_->visualRect(listModel_->index(row));
    QToolTip::showText(at.value_or(list1_->viewport()->mapToGlobal(place.bottomLeft())),
                       TipFor(listModel_->Text(row)), list1_->viewport(), place);
}

void FrmMain::PlaceItem(int row) {
    const QString text = listModel_->Text(row);
    const QHash<QString, Suggestion>& suggestions = Suggestions();
    const auto found = suggestions.find(text);
    if (found == suggestions.end()) {
        ShowTipFor(row);  // says why nothing happens
        return;
    }
    const std::optional<std::int64_t> line = Place({{text, *found}});
    if (!line) {
        return;
    }
    if (readOnly_) {
        view_->SelectLine(*line);
    } else if (const int start = LineStartsInEditor(*text1_->document(), {*line}).front();
               start >= 0) {
        SelectLineInEditor(*text1_, start);
    }
}

void FrmMain::PlaceAllSure() {
    std::vector<std::pair<QString, Suggestion>> sure;
    const QHash<QString, Suggestion>& suggestions = Suggestions();
    for (auto it = suggestions.begin(); it != suggestions.end(); ++it) {
        if (it->confidence == Confidence::kSure) {
            sure.emplace_back(it.key(), *it);
        }
    }
    Place(sure);
}

std::optional<std::int64_t> FrmMain::Place(
    const std::vector<std::pair<QString, Suggestion>>& placements) {
    std::vector<std::pair<QString, Suggestion>> byLine = placements;
    std::sort(byLine.begin(), byLine.end(),
              [](const auto& a, const auto& b) { return a.second.line < b.second.line; });
    if (readOnly_) {
        return PlaceReadOnly(byLine);
    }
    std::vector<std::int64_t> lines;
    for (const auto& placement : byLine) {
        lines.push_back(placement.second.line);
    }
    const std::vector<int> starts = LineStartsInEditor(*text1_->document(), lines);
    if (std::find_if(starts.begin(), starts.end(), [](int start) { return start >= 0; }) ==
        starts.end()) {
        return std::nullopt;
    }
    QStringList items;
    for (std::size_t k = 0; k < byLine.size(); ++k) {
        if (starts[k] >= 0) {
            items << byLine[k].first;
        }
    }
    std::optional<std::int64_t> first;
    QTextCursor cursor(text1_->document());
    cursor.beginEditBlock();
    // First in the step, so that undoing it ends with the tags, and the text
    // box's cursor lands where the first one was rather than at the top.
    text1_->document()->appendUndoItem(new PlacementUndo(
        [this, items, number = listNumber_](bool placed) { SetPlaced(items, placed, number); }));
    // From the last line up: a tag put in leaves where the lines above start.
    for (std::size_t k = byLine.size(); k-- > 0;) {
        if (starts[k] >= 0) {
            cursor.setPosition(starts[k]);
            cursor.insertText(byLine[k].first.left(kTimeTagLength), QTextCharFormat());
            first = byLine[k].second.line;
        }
    }
    cursor.endEditBlock();
    SetPlaced(items, true, listNumber_);
    return first;
}

std::optional<std::int64_t> FrmMain::PlaceReadOnly(
    const std::vector<std::pair<QString, Suggestion>>& byLine) {
    std::u16string text = CurrentText();
    // Where the lines start, in one walk; then the tags go in from the last
    // line up, so that each leaves where the lines above start.
    std::vector<std::size_t> starts;
    QStringList items;
    std::vector<std::u16string> tags;
    std::optional<std::int64_t> first;
    LineWalk walk(text, LineEnds::kCrLf);
    WalkedLine line;
    for (const auto& [item, suggestion] : byLine) {
        while (line.number < suggestion.line && !walk.AtEnd()) {
            line = walk.Next();
        }
        if (line.number == suggestion.line) {
            if (!first) {
                first = suggestion.line;
            }
            starts.push_back(line.start);
            items << item;
            tags.push_back(item.left(kTimeTagLength).toStdU16String());
        }
    }
    if (starts.empty()) {
        return std::nullopt;
    }
    for (std::size_t k = starts.size(); k-- > 0;) {
        text.insert(starts[k], tags[k]);
    }
    RememberStep(undoSteps_, {shownText_, items, listNumber_});
    redoSteps_.clear();
    ShowReadOnly(std::move(text));
    SetPlaced(items, true, listNumber_);
    return first;
}

void FrmMain::RememberStep(std::vector<TextStep>& steps, TextStep step) {
    if (steps.size() == kReadOnlySteps) {
        steps.erase(steps.begin());
    }
    steps.push_back(std::move(step));
}

void FrmMain::ShowReadOnly(std::u16string text) {
    state_.LyricsText = std::move(text);
    shownText_ = state_.LyricsText;
    view_->SetText(state_.LyricsText, true);
    suggestions_.reset();
}

void FrmMain::Undo() {
    if (readOnly_) {
        Retrace(undoSteps_, redoSteps_, false);
    } else {
        text1_->undo();
    }
}

void FrmMain::Redo() {
    if (readOnly_) {
        Retrace(redoSteps_, undoSteps_, true);
    } else {
        text1_->redo();
    }
}

void FrmMain::Retrace(std::vector<TextStep>& from, std::vector<TextStep>& to, bool placed) {
    if (from.empty()) {
        return;
    }
    TextStep step = std::move(from.back());
    from.pop_back();
    RememberStep(to, {shownText_, step.placed, step.listNumber});
    ShowReadOnly(std::move(step.text));
    if (!step.placed.isEmpty()) {
        SetPlaced(step.placed, placed, step.listNumber);
    }
}

void FrmMain::SetPlaced(const QStringList& items, bool placed, std::uint64_t listNumber) {
    if (listNumber != listNumber_) {
        return;  // the matching pass has made a new list since
    }
    const QSet<QString> changed(items.begin(), items.end());
    if (placed) {
        placedItems_.unite(changed);
        listModel_->Remove(changed);
    } else {
        placedItems_.subtract(changed);
        ListUnmatched();
        // The first item back, where the user sees it.
        for (int row = 0; row < listModel_->rowCount(); ++row) {
            if (changed.contains(listModel_->Text(row))) {
                list1_->setCurrentIndex(listModel_->index(row));
                list1_->scrollTo(listModel_->index(row));
                break;
            }
        }
    }
    suggestions_.reset();
}

namespace {

// A single local file with the karaoke extension, as the open dialog offers.
std::optional<std::string> DroppedKasFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return std::nullopt;
    }
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(QStringLiteral("KAS"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    // As the system writes paths (C:\Songs\song.KAS on Windows), as the open
    // dialog answers them and the caption shows them.
    return QDir::toNativeSeparators(path).toStdString();
}

}  // namespace

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblAbout_ && event->type() == QEvent::MouseButtonRelease) {
        lblAbout_Click();
        return true;
    }
    if (list1_ != nullptr && watched == list1_->viewport() && event->type() == QEvent::ToolTip) {
        if (working_) {
            return true;  // the suggestions read the song the work is changing
        }
        auto* help = static_cast<QHelpEvent*>(event);
        if (const QModelIndex item = list1_->indexAt(help->pos()); item.isValid()) {
            ShowTipFor(item.row(), help->globalPos());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = IsEnter(*key);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button != nullptr && enter) {
            button->click();
            return true;
        }
        if (watched == text1_ && IsRedo(*key)) {
            text1_->redo();
            return true;
        }
        if (watched == list1_ && enter) {
            if (const QModelIndex item = list1_->currentIndex(); item.isValid()) {
                PlaceItem(item.row());
            }
            return true;
        }
        // The read-only view keeps the window's own history, and a placement
        // is undone in the list where it was made, without a trip to the
        // text box.
        if (watched == view_ || watched == list1_) {
            if (key->matches(QKeySequence::Undo)) {
                Undo();
                return true;
            }
            if (IsRedo(*key)) {
                Redo();
                return true;
            }
        }
        if (watched == text1_ && key->key() == Qt::Key_Tab &&
            key->modifiers() == Qt::ControlModifier) {
            text1_->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    if ((watched == text1_->viewport() || watched == view_->viewport()) &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
         event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedKasFile(drop->mimeData())) {
            if (event->type() == QEvent::Drop) {
                dropEvent(drop);
            } else {
                drop->acceptProposedAction();
            }
            return true;
        }
        // Text moved within the box is editing; anything from elsewhere (a
        // file's address, text from another program) is not lyrics.
        if (drop->source() != text1_ && drop->source() != text1_->viewport()) {
            drop->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!working_ && DroppedKasFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void FrmMain::dropEvent(QDropEvent* event) {
    std::optional<std::string> path = DroppedKasFile(event->mimeData());
    if (!working_ && path && IsExistingFile(*path)) {
        event->acceptProposedAction();
        if (MayDiscardEdits()) {
            OpenKasPath(*path);
        }
    }
}

void FrmMain::closeEvent(QCloseEvent* event) {
    if (working_ == CloseDuring::kEnds) {
        // A song being opened is only being read, and the one shown was let
        // go when the open began (its edits asked about then): nothing is
        // lost by ending now rather than after a reading of seconds.
        std::_Exit(0);
    }
    if (working_) {
        // Asked again once the song is whole.
        QTimer::singleShot(20, this, &QWidget::close);
        event->ignore();
        return;
    }
    if (MayDiscardEdits()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FrmMain::FitLabels() {
    // The labels' places and sizes suit the font the window was drawn in;
    // in a wider one, a label grows only as far as its text needs, into the
    // free room beside it, and the last one to the left, so that no caption
    // is cut.
    QLabel* const row[] = {lblLines_, lblMatch_, lblMsg_, lblAbout_, lblNotFound_};
    static_assert(std::size(row) == std::size(kLabelRow));
    const int dpi = logicalDpiY();
    for (std::size_t k = 0; k < std::size(kLabelRow); ++k) {
        const LabelPlace& at = kLabelRow[k];
        const int leftmost = k == 0 ? 0 : kLabelRow[k - 1].left + kLabelRow[k - 1].width;
        const int rightmost = k + 1 < std::size(kLabelRow) ? kLabelRow[k + 1].left : kWindowWidth;
        const QRect place = TwipsRect(at.left, at.top, at.width, at.height, dpi);
        QLabel* label = row[k];
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        if (needed <= place.width()) {
            label->setGeometry(place);
            continue;
        }
        const int grownRight = std::min(TwipsToPixels(rightmost, dpi), place.left() + needed);
        const int left = std::max(TwipsToPixels(leftmost, dpi), grownRight - needed);
        label->setGeometry(left, place.top(), grownRight - left, place.height());
    }
}

}  // namespace cantrel
