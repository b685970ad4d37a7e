/*
 * Loads a song of 20,004 lines into a real main window before each test, then drives it with keys,
 * clicks and the window's own button handlers. The lyrics and timing records are written to a
 * fresh folder, and the widgets are looked up by object name once the window is exposed. Tests
 * check the window's text, the view, the list and the clipboard, and read the rig's recording
 * fakes to learn which messages, questions and file dialogs came up. Two tests load a second song
 * over the first, one slow and one small.
 */
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "modal_driver.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/editor_text.h"
#include "ui/frm_main.h"
#include "ui/lyrics_view.h"
#include "unmatched_list_driver.h"
#include "window_rig.h"

namespace cantrel {

namespace {

// A song with timings the matching pass gives up on ("'C", "Zq"), followed
// by more lines than the text box edits.
const char kOpening[] =
    "Morning light\r\n"
    "'Cause I said it once\r\n"
    "Evening falls\r\n"
    "Harbour wall\r\n";
// The opening lines come on top, so the song is just past the 20,000 lines that the view's note
// names as the box's limit.
constexpr int kFillerLines = 20000;
constexpr int kLines = 4 + kFillerLines;

const std::vector<testing::TestRecord> kRecords = {
    {1, "Mo"}, {2, "'C"}, {3, "Ev"}, {3.6, "Zq"}, {4, "Ha"}};

// The last line ends in CR LF too, and that closing pair adds no line to the count the tests
// expect.
std::string LargeLyrics() {
    std::string lyrics = kOpening;
    for (int k = 0; k < kFillerLines; ++k) {
        lyrics += "Filler line " + std::to_string(k) + "\r\n";
    }
    return lyrics;
}

std::u16string WithTag(std::u16string text, int line, const std::u16string& tag) {
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) {
        at = text.find(u"\r\n", at) + 2;
    }
    return text.insert(at, tag);
}

}  // namespace

// A song larger than the text box edits is shown in a read-only view, and
// everything but typing works on it as on any song.
class ReadOnlyViewTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WindowRig> rig_;
    // Borrowed pointers into the rig's window: they dangle after cleanup until init sets them
    // again.
    FrmMain* window_ = nullptr;
    LyricsView* view_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QListView* list_ = nullptr;

    QStringList ListItems() const { return testing::ListItems(*list_); }
    QModelIndex Item(const QString& text) const { return testing::ListItem(*list_, text); }
    void DoubleClick(const QModelIndex& item) const { testing::DoubleClick(*list_, item); }

    QPoint RowCentre(int row) const {
        const int height = view_->fontMetrics().lineSpacing();
        return {20, height * row + height / 2};
    }

  private slots:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        // The lyrics share the records' folder and base name, because Load is given only the path
        // of the .KAS file.
        folder_->Write("song.txt", LargeLyrics());
        const std::string kas = folder_->Write("song.KAS", testing::KasBytes(kRecords));
        rig_ = std::make_unique<testing::WindowRig>();
        window_ = &rig_->window;
        window_->Initialize();
        window_->Load(kas);
        window_->show();
        // A failure here ends init, and Qt Test then skips the test function itself.
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        view_ = window_->findChild<LyricsView*>(QStringLiteral("Text1ReadOnly"));
        text_ = window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        list_ = window_->findChild<QListView*>(QStringLiteral("List1"));
        QVERIFY(rig_->messages.shown.empty());
    }

    void cleanup() {
        // The window goes first, while the folder it loaded from still exists.
        rig_.reset();
        folder_.reset();
    }

    void showsTheSongReadOnlyAndTypingChangesNothing() {
        QVERIFY(view_->isVisible());
        QVERIFY(!text_->isVisible());
        // An empty QTextDocument still counts the separator of its one block, so the count is 1
        // and not 0.
        QCOMPARE(text_->document()->characterCount(), 1);  // the box holds nothing
        QVERIFY(view_->findChild<QLabel*>(QStringLiteral("ReadOnlyNote"))
                    ->text()
                    .startsWith(QStringLiteral("Shown read-only: the text box edits songs of "
                                               "up to 20,000 lines.")));
        QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("lblLines"))->text(),
                 QStringLiteral("%1 Lines").arg(kLines));
        QCOMPARE(view_->LineCount(), static_cast<std::size_t>(kLines));
        QCOMPARE(ListItems(), (QStringList{"[00:02.00]'C", "[00:03.60]Zq"}));

        const std::u16string before = window_->CurrentText();
        view_->setFocus();
        QTest::keyClicks(view_, QStringLiteral("typed"));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab}) {
            QTest::keyClick(view_, key);
        }
        QTest::keySequence(view_, QKeySequence::Paste);
        QCOMPARE(window_->CurrentText(), before);
        // Nothing changed: closing asks nothing.
        QVERIFY(window_->close());
        // The fake answers yes by default, so the window would close even after a question; only
        // the empty record proves that none was asked.
        QVERIFY(rig_->messages.asked.empty());
    }

    void keysAndMouseSelectLinesThatCopyAsTheTextBoxCopies() {
        view_->setFocus();
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, RowCentre(1));
        // Selections are the first and last selected line, both included and counted from 1.
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{2, 2}));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(3));
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{2, 4}));
        QTest::keyClick(view_, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{2, 3}));
        QTest::keySequence(view_, QKeySequence::Copy);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(),
                 QStringLiteral("'Cause I said it once\r\n[00:03.00]Evening falls"));
        QVERIFY(copied->hasFormat(QString::fromLatin1(kLyricsMimeType)));

        QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{kLines, kLines}));
        QVERIFY(view_->verticalScrollBar()->value() > 0);  // the last line is in view
        // How far a page reaches depends on the view's height, so only the fixed end of the
        // selection is checked exactly.
        QTest::keyClick(view_, Qt::Key_PageUp, Qt::ShiftModifier);
        QVERIFY(view_->Selection().first < kLines);
        QCOMPARE(view_->Selection().second, kLines);
        QTest::keySequence(view_, QKeySequence::SelectAll);
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{1, kLines}));
    }

    // Placing a timing, Re-Do Matching and their undoing work as in the box,
    // and what the view shows is what is exported.
    void placementsAndOperationsAreUndoneWithTheKeys() {
        const std::u16string loaded = window_->CurrentText();
        DoubleClick(Item("[00:02.00]'C"));
        const std::u16string placed = WithTag(loaded, 2, u"[00:02.00]");
        QCOMPARE(window_->CurrentText(), placed);
        // The view's copy is checked apart from the window's text, as the two must not drift
        // apart.
        QCOMPARE(view_->Text(), placed);
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{2, 2}));
        QCOMPARE(ListItems(), QStringList{"[00:03.60]Zq"});

        // Undo is sent to the list and redo to the view: both must reach the same history.
        QTest::keySequence(list_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), loaded);
        QCOMPARE(ListItems(), (QStringList{"[00:02.00]'C", "[00:03.60]Zq"}));
        // Pressed as a plain chord, as is Ctrl+Shift+Z below, because the platform decides which
        // keys QKeySequence::Redo stands for.
        QTest::keyClick(view_, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window_->CurrentText(), placed);
        QCOMPARE(ListItems(), QStringList{"[00:03.60]Zq"});

        const std::string path = (folder_->Path() / "song.lrc").string();
        // Must be set before the click: the fake uses up the path in one request and cancels when
        // there is none.
        rig_->dialogs.nextAnswer = path;
        window_->Command3_Click();
        QVERIFY(rig_->messages.shown.empty());
        // Binary mode keeps the CR LF pairs as written, which the search below relies on.
        std::ifstream exported(path, std::ios::binary);
        std::stringstream bytes;
        bytes << exported.rdbuf();
        QVERIFY(bytes.str().find("[00:02.00]'Cause I said it once\r\n") != std::string::npos);
        // Fillers are numbered from 0, so this is the last line, and finding it shows that the
        // export reached the end.
        QVERIFY(bytes.str().find("Filler line 19999") != std::string::npos);

        // Re-Do Matching is one more step; the line the user was on stays.
        view_->SelectLine(3);
        window_->Command2_Click();
        const std::u16string rematched = window_->CurrentText();
        // The texts must differ, or the undo and redo below would show nothing.
        QVERIFY(rematched != placed);
        QCOMPARE(view_->Selection(), (std::pair<std::int64_t, std::int64_t>{3, 3}));
        QTest::keySequence(view_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), placed);
        QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window_->CurrentText(), rematched);
    }

    // Clean Up is one step too; the song stays in the view, though it may
    // now be small, so that Ctrl+Z still finds its history.
    void cleanUpIsOneStepOfTheViewsHistory() {
        const std::u16string loaded = window_->CurrentText();
        // The way to answer the dialog is handed over together with the click that opens it.
        QVERIFY(testing::DriveModals(
            [this] { window_->findChild<QPushButton*>(QStringLiteral("Command5"))->click(); },
            {[](QWidget& dialog) {
                // Its default: the untagged lines go.
                dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }}));
        const std::u16string cleaned =
            u"[00:01.00]Morning light\r\n[00:03.00]Evening falls\r\n[00:04.00]Harbour wall\r\n";
        QCOMPARE(window_->CurrentText(), cleaned);
        QVERIFY(view_->isVisible());
        QCOMPARE(view_->LineCount(), 3u);
        QTest::keySequence(view_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), loaded);
        QTest::keySequence(view_, QKeySequence::Redo);
        QCOMPARE(window_->CurrentText(), cleaned);
    }

    // Edits not exported are asked about as in the box.
    void closingAfterAnOperationAsksFirst() {
        DoubleClick(Item("[00:02.00]'C"));
        // Refusing to discard must keep the window open.
        rig_->messages.discardAnswer = false;
        QVERIFY(!window_->close());
        QCOMPARE(rig_->messages.asked.size(), 1u);
    }

    // A long load leaves the window handling what is not the user's (its
    // painting among it) rather than frozen until the song is whole, and
    // what the user clicks meanwhile does nothing.
    void theWindowGoesOnWhileASongLoads() {
        std::string lyrics;
        for (int k = 0; k < 600000; ++k) {
            lyrics += "L" + std::to_string(k) + "\r\n";
        }
        folder_->Write("slow.txt", lyrics);
        // Records that fit no line: the pass gives up on every line.
        std::vector<testing::TestRecord> records;
        // Times run from 0 to 19,999 * 0.2 = 3999.8 seconds.
        for (int k = 0; k < 20000; ++k) {
            records.push_back({k * 0.2, "Qz"});
        }
        const std::string slow = folder_->Write("slow.KAS", testing::KasBytes(records));
        // Ticks while the window still holds the song before: the load's.
        int ticks = 0;
        // The timer lives on the test's own thread, so it can tick during the load only if the
        // load itself processes events.
        QTimer ticking;
        auto* open = window_->findChild<QPushButton*>(QStringLiteral("Command1"));
        connect(&ticking, &QTimer::timeout, [&] {
            if (window_->State().KasPath != slow) {
                // The second tick falls within the load, and the click is sent just once.
                if (++ticks == 2) {
                    QTest::mouseClick(open, Qt::LeftButton);
                }
            }
        });
        ticking.start(2);
        QElapsedTimer took;
        took.start();
        rig_->dialogs.nextAnswer = slow;
        window_->Command1_Click();
        const qint64 elapsed = took.elapsed();
        ticking.stop();
        QCOMPARE(window_->State().KasPath, slow);
        // The scripted path is used up by the first request, but a second one would still be
        // recorded before it was cancelled.
        QCOMPARE(rig_->dialogs.opened.size(), 1u);  // the click during the load did nothing
        QVERIFY2(ticks >= 5,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    }

    void aSmallSongAfterwardsIsEditableAgain() {
        folder_->Write("small.txt", kOpening);
        const std::string small = folder_->Write("small.KAS", testing::KasBytes(kRecords));
        rig_->dialogs.nextAnswer = small;
        window_->Command1_Click();
        QVERIFY(text_->isVisible());
        QVERIFY(!view_->isVisible());
        // The view lets go of the large song when the box takes over.
        QCOMPARE(view_->LineCount(), 0u);
        text_->setFocus();
        QTest::keyClicks(text_, QStringLiteral("X"));
        // The caret stands at the start after a load, so the typed letter comes first.
        QVERIFY(window_->CurrentText().front() == u'X');
    }
};

}  // namespace cantrel

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(cantrel::ReadOnlyViewTest)
#include "read_only_view_test.moc"
