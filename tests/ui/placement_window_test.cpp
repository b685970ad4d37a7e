#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/frm_main.h"
#include "unmatched_list_driver.h"
#include "window_rig.h"

namespace cantrel {

namespace {

// A song the matching pass leaves with timings it cannot tie to a line: a
// quote before the first word ("'C"), an accented first letter ("Él"), one
// wrong letter that fits two lines alike ("Hx") and a stray record ("Zq").
// Three of them it lists twice, after the rewind that gives up line 4.
const char kLyrics[] =
    "Morning light\r\n"
    "'Cause I said it once and I will say it again\r\n"
    "Evening falls\r\n"
    "Harbour wall\r\n"
    "Harbour gate\r\n"
    "Silver moon\r\n"
    "\xC9lan <b>vital</b>\r\n"
    "Golden sun\r\n"
    "Quiet night\r\n"
    "Last line\r\n";

const std::vector<testing::TestRecord> kRecords = {{1, "Mo"}, {2, "'C"},    {3, "Ev"}, {4.6, "Hx"},
                                                   {6, "Si"}, {7, "\xC9l"}, {8, "Go"}, {8.6, "Zq"},
                                                   {9, "Qu"}, {10, "La"}};

const QStringList kUnmatched = {"[00:02.00]'C", "[00:04.60]Hx", "[00:07.00]\u00C9l",
                                "[00:08.60]Zq", "[00:04.60]Hx", "[00:07.00]\u00C9l",
                                "[00:08.60]Zq"};

// The text with `tag` put in front of line `line` (1-based, CR LF lines).
std::u16string WithTag(std::u16string text, int line, const QString& tag) {
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) {
        at = text.find(u"\r\n", at) + 2;
    }
    return text.insert(at, tag.toStdU16String());
}

QString LineOf(const std::u16string& text, int line) {
    return QString::fromStdU16String(text).split(QStringLiteral("\r\n")).at(line - 1);
}

}  // namespace

// The timings the matching pass could not place, placed by hand from the
// list with the placement pass's suggestions.
class PlacementWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WindowRig> rig_;
    FrmMain* window_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QListView* list_ = nullptr;

    QStringList ListItems() const { return testing::ListItems(*list_); }
    QModelIndex Item(const QString& text) const { return testing::ListItem(*list_, text); }
    QPoint CentreOf(const QModelIndex& item) const { return list_->visualRect(item).center(); }
    void DoubleClick(const QModelIndex& item) const { testing::DoubleClick(*list_, item); }

    // The tooltip the list shows for an item, as the user reads it.
    QString TipOf(const QString& itemText) {
        const QModelIndex item = Item(itemText);
        if (!item.isValid()) {
            return QStringLiteral("(no such item)");
        }
        QToolTip::hideText();
        const QPoint at = CentreOf(item);
        QHelpEvent help(QEvent::ToolTip, at, list_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list_->viewport(), &help);
        const QString tip = QToolTip::text();
        if (!Qt::mightBeRichText(tip)) {
            return tip;
        }
        QTextDocument shown;
        shown.setHtml(tip);
        return shown.toPlainText();
    }

    // The figures the matching pass left, which placing never changes.
    QStringList Figures() const {
        QStringList figures;
        for (const char* name : {"lblLines", "lblMatch", "lblMsg"}) {
            figures << window_->findChild<QLabel*>(QString::fromLatin1(name))->text();
        }
        return figures;
    }

    QMenu* OpenListMenu() {
        const QPoint at = CentreOf(list_->model()->index(0, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list_->viewport(), &event);
        auto* menu = list_->findChild<QMenu*>(QStringLiteral("List1Menu"));
        return menu != nullptr && menu->isVisible() ? menu : nullptr;
    }

  private slots:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        folder_->Write("song.txt", kLyrics);
        const std::string kas = folder_->Write("song.KAS", testing::KasBytes(kRecords));
        rig_ = std::make_unique<testing::WindowRig>();
        window_ = &rig_->window;
        window_->Initialize();
        window_->Load(kas);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        text_ = window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        list_ = window_->findChild<QListView*>(QStringLiteral("List1"));
        QCOMPARE(ListItems(), kUnmatched);
    }

    void cleanup() {
        QToolTip::hideText();
        rig_.reset();
        folder_.reset();
    }

    void tooltipsNameTheSuggestedLineOfTheCurrentText() {
        const std::pair<QString, QString> tips[] = {
            {"[00:02.00]'C", "Line 2: 'Cause I said it once and I w\u2026 (sure)"},
            {"[00:04.60]Hx", "Line 5: Harbour gate (maybe)"},
            {"[00:07.00]\u00C9l", "Line 7: \u00C9lan <b>vital</b> (sure)"},
            {"[00:08.60]Zq", "No line fits this timing"},
        };
        for (const auto& [item, tip] : tips) {
            QCOMPARE(TipOf(item), tip);
        }
        // A line typed at the top moves every suggestion one line down, and
        // a tag typed in front of line 4 leaves "Hx" one candidate.
        QTextCursor cursor(text_->document());
        cursor.insertText(QStringLiteral("A new first line\n"));
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 3);
        cursor.insertText(QStringLiteral("[00:03.50]"));
        QCOMPARE(TipOf("[00:02.00]'C"),
                 QStringLiteral("Line 3: 'Cause I said it once and I w\u2026 (sure)"));
        QCOMPARE(TipOf("[00:04.60]Hx"), QStringLiteral("Line 6: Harbour gate (sure)"));
        QCOMPARE(ListItems(), kUnmatched);
    }

    // A timing whose line holds a tag from another record (a later one)
    // goes beside that tag: the tip names the line by its words, and placing
    // keeps both tags.
    void aLineTaggedFromAnotherRecordTakesItsOwnBesideIt() {
        QTextCursor cursor(text_->document());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 6);
        cursor.insertText(QStringLiteral("[00:09.50]"));
        QCOMPARE(TipOf("[00:07.00]\u00C9l"),
                 QStringLiteral("Line 7: \u00C9lan <b>vital</b> (sure)"));
        const std::u16string before = window_->CurrentText();
        DoubleClick(Item("[00:07.00]\u00C9l"));
        QCOMPARE(LineOf(window_->CurrentText(), 7),
                 QStringLiteral("[00:07.00][00:09.50]\u00C9lan <b>vital</b>"));
        QCOMPARE(window_->CurrentText(), WithTag(before, 7, QStringLiteral("[00:07.00]")));
    }

    // A double-click or Enter puts the item's tag in front of its line,
    // selects that line and takes the item off the list, every copy of it;
    // one Ctrl+Z, in the text box or the list, takes it all back.
    void placingOneItemIsOneUndoableStep_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("undoInList");
        QTest::addColumn<bool>("lineBrokenAbove");
        QTest::newRow("double-click, listed twice")
            << "[00:07.00]\u00C9l" << 7 << "double-click" << false << false;
        QTest::newRow("Enter, undone in the list")
            << "[00:02.00]'C" << 2 << "Enter" << true << false;
        QTest::newRow("keypad Enter") << "[00:02.00]'C" << 2 << "keypad Enter" << false << false;
        QTest::newRow("a line broken with Shift+Enter above")
            << "[00:07.00]\u00C9l" << 8 << "double-click" << false << true;
    }

    void placingOneItemIsOneUndoableStep() {
        QFETCH(QString, item);
        QFETCH(int, line);
        QFETCH(QString, how);
        QFETCH(bool, undoInList);
        QFETCH(bool, lineBrokenAbove);
        if (lineBrokenAbove) {
            // One row of the box, two lines of the text: "Morning" and " light".
            QTextCursor cursor(text_->document());
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 17);
            text_->setTextCursor(cursor);
            QTest::keyClick(text_, Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(text_->document()->blockCount(), 11);
        }
        const std::u16string before = window_->CurrentText();
        const QStringList figures = Figures();
        if (how == "double-click") {
            DoubleClick(Item(item));
        } else {
            list_->setFocus();
            list_->setCurrentIndex(Item(item));
            QTest::keyClick(list_, how == "Enter" ? Qt::Key_Return : Qt::Key_Enter,
                            how == "Enter" ? Qt::NoModifier : Qt::KeypadModifier);
        }
        const std::u16string placed = WithTag(before, line, item.left(10));
        QCOMPARE(window_->CurrentText(), placed);
        QStringList left = kUnmatched;
        left.removeAll(item);
        QCOMPARE(ListItems(), left);
        QCOMPARE(text_->textCursor().selectedText(), LineOf(placed, line));
        QCOMPARE(Figures(), figures);

        // An edit like any other: closing asks first.
        rig_->messages.discardAnswer = false;
        window_->close();
        QCOMPARE(rig_->messages.asked.size(), 1u);

        // Undone, the text box's cursor stays where the tag was, not at the top.
        const int lineStart = text_->textCursor().selectionStart();
        text_->moveCursor(QTextCursor::End);
        QTest::keySequence(undoInList ? static_cast<QWidget*>(list_) : text_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), before);
        QCOMPARE(text_->textCursor().position(), lineStart);
        QCOMPARE(ListItems(), kUnmatched);
        QCOMPARE(list_->currentIndex().data().toString(), item);
        QTest::keySequence(undoInList ? static_cast<QWidget*>(list_) : text_, QKeySequence::Redo);
        QCOMPARE(window_->CurrentText(), placed);
        QCOMPARE(ListItems(), left);
    }

    // Each placement is its own step: undoing the later one brings back its
    // item only, and the earlier one stays placed.
    void placementsAreUndoneOneAtATime() {
        const std::u16string before = window_->CurrentText();
        list_->setFocus();
        list_->setCurrentIndex(Item("[00:02.00]'C"));
        QTest::keyClick(list_, Qt::Key_Return);
        const std::u16string first = window_->CurrentText();
        DoubleClick(Item("[00:07.00]\u00C9l"));
        QCOMPARE(window_->CurrentText(), WithTag(first, 7, "[00:07.00]"));

        QTest::keySequence(text_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), first);
        QStringList left = kUnmatched;
        left.removeAll("[00:02.00]'C");
        QCOMPARE(ListItems(), left);
        QTest::keySequence(text_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), before);
        QCOMPARE(ListItems(), kUnmatched);
    }

    void theListMenuPlacesEverySureSuggestionInOneStep() {
        const std::u16string before = window_->CurrentText();
        const QStringList figures = Figures();
        QMenu* menu = OpenListMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->actions().size(), 1);
        QAction* placeAll = menu->actions().front();
        QCOMPARE(placeAll->text(), QStringLiteral("Place all &sure suggestions"));
        QVERIFY(placeAll->isEnabled());
        QTest::keyClick(menu, Qt::Key_S);  // its underlined letter
        QTRY_VERIFY(!menu->isVisible());

        QCOMPARE(window_->CurrentText(),
                 WithTag(WithTag(before, 7, "[00:07.00]"), 2, "[00:02.00]"));
        QCOMPARE(ListItems(),
                 (QStringList{"[00:04.60]Hx", "[00:08.60]Zq", "[00:04.60]Hx", "[00:08.60]Zq"}));
        QCOMPARE(Figures(), figures);
        // Nothing sure is left: the menu offers nothing.
        menu = OpenListMenu();
        QVERIFY(menu != nullptr);
        QVERIFY(!menu->actions().front()->isEnabled());
        menu->close();

        QTest::keySequence(text_, QKeySequence::Undo);
        QCOMPARE(window_->CurrentText(), before);
        QCOMPARE(ListItems(), kUnmatched);
    }

    void anItemNoLineFitsChangesNothing() {
        const std::u16string before = window_->CurrentText();
        const QModelIndex stray = Item("[00:08.60]Zq");
        DoubleClick(stray);
        QCOMPARE(QToolTip::text(), QStringLiteral("No line fits this timing"));
        list_->setFocus();
        list_->setCurrentIndex(stray);
        QTest::keyClick(list_, Qt::Key_Return);
        QCOMPARE(window_->CurrentText(), before);
        QCOMPARE(ListItems(), kUnmatched);
        QVERIFY(!text_->document()->isUndoAvailable());
        QVERIFY(rig_->messages.shown.empty());
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::PlacementWindowTest)
#include "placement_window_test.moc"
