/*
 * Works the clean-up dialog through its controls and checks the text it was given. FrmCleanUp
 * edits the caller's string in place, so each test hands it a fresh copy of kText, presses
 * something, and compares both that string and the dialog's result. The two operations are
 * removing lines without a tag and adding empty lines where the singing pauses. Tests that press
 * keys show the dialog first, since focus and shortcuts need a window.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ui/frm_clean_up.h"

namespace cantrel {

class FrmCleanUpTest : public QObject {
    Q_OBJECT

  private:
    // The tags leave gaps of 10 seconds before A, 20 after it and 2 after B, and "note" has no
    // tag. That is enough to tell the two operations, and different numbers for the second, apart.
    const std::u16string kText = u"[00:10.00]A\r\nnote\r\n[00:30.00]B\r\n[00:32.00]C\r\n";

    // Finds a control by its object name. A missing one ends the whole run with its name, instead
    // of handing back a null that the callers would dereference.
    template <typename T>
    static T* Control(QDialog& dialog, const char* name) {
        T* control = dialog.findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }

  private slots:
    void opensWithItsDefaults() {
        std::u16string text = kText;
        FrmCleanUp dialog(nullptr, text);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Clean Up..."));
        QVERIFY(Control<QRadioButton>(dialog, "opt(0)")->isChecked());
        QVERIFY(!Control<QRadioButton>(dialog, "opt(1)")->isChecked());
        QCOMPARE(Control<QRadioButton>(dialog, "opt(0)")->text(),
                 QStringLiteral("Remove Non-tagged Lines"));
        // The second option reads as one sentence around its two boxes.
        QCOMPARE(Control<QRadioButton>(dialog, "opt(1)")->text(),
                 QStringLiteral("Add Empty Line after"));
        QCOMPARE(Control<QLabel>(dialog, "lblSlack")->text(),
                 QStringLiteral("s. with slack of at least"));
        QCOMPARE(Control<QLabel>(dialog, "lblSeconds")->text(), QStringLiteral("s."));
        // The option's text and the two labels joined into one sentence, with a run of blanks
        // where each box stands.
        QCOMPARE(Control<QRadioButton>(dialog, "opt(1)")->accessibleName(),
                 QStringLiteral("Add Empty Line after            s. with slack of at least"
                                "          s."));
        QCOMPARE(Control<QLineEdit>(dialog, "txtSec1")->text(), QStringLiteral("5.0"));
        QCOMPARE(Control<QLineEdit>(dialog, "txtSec2")->text(), QStringLiteral("1.0"));
        QCOMPARE(Control<QPushButton>(dialog, "Command1")->text(), QStringLiteral("&Apply"));
        QCOMPARE(Control<QPushButton>(dialog, "cmdCancel")->text(), QStringLiteral("&Cancel"));
        QVERIFY(Control<QPushButton>(dialog, "Command1")->isDefault());
        QVERIFY(dialog.isModal());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(flags & Qt::Tool, Qt::Tool);
    }

    void applyRunsTheChosenCleanUp_data() {
        QTest::addColumn<bool>("addEmpty");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("slack");
        QTest::addColumn<QString>("result");
        QTest::newRow("remove untagged") << false << "5.0"
                                         << "1.0"
                                         << "[00:10.00]A\r\n[00:30.00]B\r\n[00:32.00]C\r\n";
        // A's empty line goes at 10 + 5 = 15, which leaves 15 seconds before B, more than the
        // slack of 1. It stands after "note", just before the next tagged line. The 2 seconds from
        // B to C are too short, and the 10 before A earn an empty line at 0.
        QTest::newRow("add empty, defaults")
            << true << "5.0"
            << "1.0"
            << "[00:00.00] \r\n[00:10.00]A\r\nnote\r\n[00:15.00] \r\n[00:30.00]B\r\n"
               "[00:32.00]C\r\n";
        // A decimal comma ends the number: "2,9" is 2, so the gap of 20 after A
        // qualifies and the empty line goes at 12.
        QTest::newRow("comma value")
            << true << "2,9"
            << "17"
            << "[00:10.00]A\r\nnote\r\n[00:12.00] \r\n[00:30.00]B\r\n[00:32.00]C\r\n";
        // With 0 seconds the empty line falls on A's own time, 10, and the full gap of 20 meets
        // the slack of 19. The 10 seconds before A do not, so no line is added at 0.
        QTest::newRow("not a number reads 0")
            << true << "abc"
            << "19"
            << "[00:10.00]A\r\nnote\r\n[00:10.00] \r\n[00:30.00]B\r\n[00:32.00]C\r\n";
    }

    void applyRunsTheChosenCleanUp() {
        QFETCH(bool, addEmpty);
        QFETCH(QString, seconds);
        QFETCH(QString, slack);
        QFETCH(QString, result);
        std::u16string text = kText;
        FrmCleanUp dialog(nullptr, text);
        if (addEmpty) {
            Control<QRadioButton>(dialog, "opt(1)")->click();
        }
        // Numbers set from code leave the options as they are: the first row fills both boxes and
        // still removes untagged lines. Typed numbers choose the second option, as
        // typingANumberChoosesItsOption checks.
        Control<QLineEdit>(dialog, "txtSec1")->setText(seconds);
        Control<QLineEdit>(dialog, "txtSec2")->setText(slack);
        Control<QPushButton>(dialog, "Command1")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdU16String(text), result);
    }

    void everyWayOutButApplyChangesNothing_data() {
        QTest::addColumn<int>("way");
        // The numbers are the cases of the switch in the test; 3 falls to its default.
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("the frame's close") << 2;
        QTest::newRow("Alt+C") << 3;
    }

    void everyWayOutButApplyChangesNothing() {
        QFETCH(int, way);
        std::u16string text = kText;
        FrmCleanUp dialog(nullptr, text);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        switch (way) {
            case 0:
                Control<QPushButton>(dialog, "cmdCancel")->click();
                break;
            case 1:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case 2:
                dialog.close();
                break;
            default:
                // Shortcuts reach only the active window, which a real
                // window system makes it only some time after the request.
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        }
        // Retried for a while, because the dialog may close only once pending events have run.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(text == kText);
    }

    // Enter presses the button that has the focus, Space too, and Enter
    // elsewhere presses Apply.
    void keysPressTheFocusedButton_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter on Cancel")
            << "cmdCancel" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("keypad Enter on Cancel")
            << "cmdCancel" << int(Qt::Key_Enter) << int(QDialog::Rejected);
        QTest::newRow("Space on Cancel")
            << "cmdCancel" << int(Qt::Key_Space) << int(QDialog::Rejected);
        QTest::newRow("Enter on Apply")
            << "Command1" << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Space on Apply")
            << "Command1" << int(Qt::Key_Space) << int(QDialog::Accepted);
        // A radio button makes no use of Enter, so the key goes on to the dialog's default button,
        // Apply.
        QTest::newRow("Enter on an option")
            << "opt(0)" << int(Qt::Key_Return) << int(QDialog::Accepted);
    }

    void keysPressTheFocusedButton() {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, result);
        std::u16string text = kText;
        FrmCleanUp dialog(nullptr, text);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Asked for as a plain QWidget, since the rows name push buttons as well as a radio
        // button.
        QWidget* target = Control<QWidget>(dialog, focused.toLatin1().constData());
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        // The text must stay the same exactly when the dialog was rejected. Apply with the
        // defaults removes "note", so an accepted dialog has changed it.
        QCOMPARE(text == kText, result == QDialog::Rejected);
    }

    void typingANumberChoosesItsOption() {
        std::u16string text = kText;
        FrmCleanUp dialog(nullptr, text);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* slack = Control<QLineEdit>(dialog, "txtSec2");
        // Selected first, so the typed 2 replaces "1.0" instead of being added to it.
        slack->selectAll();
        QTest::keyClicks(slack, "2");
        QVERIFY(Control<QRadioButton>(dialog, "opt(1)")->isChecked());
        QTest::keyClick(slack, Qt::Key_Return);
        QTRY_VERIFY(!dialog.isVisible());
        // 5 seconds and a slack of 2 give the same lines as the defaults: the 15 seconds left
        // before B still suffice.
        QCOMPARE(text, std::u16string(u"[00:00.00] \r\n[00:10.00]A\r\nnote\r\n[00:15.00] \r\n"
                                      u"[00:30.00]B\r\n[00:32.00]C\r\n"));
    }

    // A number of six characters shows whole in its box, with nothing
    // scrolled out of sight.
    void theBoxesShowSixCharacters() {
        std::u16string text = kText;
        FrmCleanUp dialog(nullptr, text);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* name : {"txtSec1", "txtSec2"}) {
            QLineEdit* box = Control<QLineEdit>(dialog, name);
            box->setText(QStringLiteral("12.750"));
            // A caret at the end would scroll a box that is too narrow.
            box->setCursorPosition(6);
            // Just inside the left edge lies the start of the text and just inside the right edge
            // its end. Had the text scrolled, the left point would give a position above 0.
            QCOMPARE(box->cursorPositionAt(QPoint(3, box->height() / 2)), 0);
            QCOMPARE(box->cursorPositionAt(QPoint(box->width() - 3, box->height() / 2)), 6);
        }
    }

    void enterAndAltAApply() {
        for (bool useEnter : {true, false}) {
            std::u16string text = kText;
            FrmCleanUp dialog(nullptr, text);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            Control<QLineEdit>(dialog, "txtSec1")->setFocus();
            if (useEnter) {
                // A line edit passes Enter on, which makes the dialog press its default button.
                QTest::keyClick(Control<QLineEdit>(dialog, "txtSec1"), Qt::Key_Return);
            } else {
                // The shortcut behind "&Apply" answers in the active window alone, so the key has
                // to wait for that.
                dialog.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
            }
            QTRY_VERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(text, std::u16string(u"[00:10.00]A\r\n[00:30.00]B\r\n[00:32.00]C\r\n"));
        }
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::FrmCleanUpTest)
#include "frm_clean_up_test.moc"
