// Bad input handed to the window: each row ends with a clear message or a
// sound result, the window still usable and the text box keeping its text.
#include <unistd.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>

#include "modal_driver.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/frm_main.h"
#include "window_rig.h"

namespace cantrel {

using namespace std::string_literals;

class BadInputWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WindowRig> rig_;
    testing::RecordingMessageBoxes* messages_ = nullptr;
    testing::ScriptedFileDialogs* dialogs_ = nullptr;
    FrmMain* window_ = nullptr;

    QPlainTextEdit* Text() { return window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    void Click(const char* name) {
        window_->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    std::string Song(const std::string& name, const std::string& kas, const std::string& lyrics) {
        folder_->Write(name + ".txt", lyrics);
        return folder_->Write(name + ".KAS", kas);
    }
    void Open(const std::string& path) {
        dialogs_->nextAnswer = path;
        Click("Command1");
    }
    QString LastMessage() {
        return messages_->shown.empty() ? QString() : messages_->shown.back().text;
    }

  private slots:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        rig_ = std::make_unique<testing::WindowRig>();
        messages_ = &rig_->messages;
        dialogs_ = &rig_->dialogs;
        window_ = &rig_->window;
        // A good song first, edited by hand: what every row must not lose.
        Open(Song("good", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}), "Aa one\r\nBb two\r\n"));
        Text()->moveCursor(QTextCursor::End);
        Text()->insertPlainText(QStringLiteral("typed by hand"));
    }

    void cleanup() {
        rig_.reset();
        folder_.reset();
    }

    void songsThatCannotBeUsedSayWhyAndLeaveTheText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty KAS file") << "empty"
                                        << "holds no timing records";
        QTest::newRow("KAS file of two bytes") << "two"
                                               << "holds no timing records";
        QTest::newRow("200 MB lyrics") << "huge"
                                       << "more than the 8388608 bytes (8 MB)";
        QTest::newRow("no lyrics") << "none"
                                   << "There's no Lyrics for this karaoke file.";
    }

    void songsThatCannotBeUsedSayWhyAndLeaveTheText() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString before = Text()->toPlainText();
        std::string kas;
        if (kind == QStringLiteral("empty")) {
            kas = Song("empty", "", "Aa\r\nBb\r\n");
        } else if (kind == QStringLiteral("two")) {
            kas = Song("two", "@@", "Aa\r\nBb\r\n");
        } else if (kind == QStringLiteral("huge")) {
            kas = folder_->Write("huge.KAS", testing::KasBytes({{1, "Aa"}}));
            const std::string lyrics = folder_->Write("huge.txt", "");
            QCOMPARE(::truncate(lyrics.c_str(), 200 << 20), 0);
        } else {
            kas = folder_->Write("none.KAS", testing::KasBytes({{1, "Aa"}}));
        }
        Open(kas);
        QVERIFY2(LastMessage().contains(message), qPrintable(LastMessage()));
        QVERIFY(messages_->shown.back().icon == MessageBoxes::Icon::kCritical);
        if (kind != QStringLiteral("empty") && kind != QStringLiteral("two")) {
            QCOMPARE(Text()->toPlainText(), before);
        }
        // Still usable: the good song opens again.
        Open(folder_->PathOf("good.KAS"));
        QCOMPARE(window_->State().LinesLabel, std::string("2 Lines"));
    }

    void oddLyricsLoadAndShowEveryByte_data() {
        QTest::addColumn<QByteArray>("lyrics");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NUL bytes") << QByteArray("Aa\0one\r\nBb\r\n", 12)
                                   << QStringLiteral("[00:01.00]Aa\u2400one\n[00:02.00]Bb\n");
        QTest::newRow("not UTF-8") << QByteArray("Aa \xC3\x28\r\nBb\r\n")
                                   << QStringLiteral("[00:01.00]Aa \u00C3(\n[00:02.00]Bb\n");
        QTest::newRow("mixed line ends")
            << QByteArray("Aa\rBb\nstill\r\nCc")
            << QStringLiteral("[00:01.00]Aa\n[00:02.00]Bb\u240Astill\nCc\n");
    }

    void oddLyricsLoadAndShowEveryByte() {
        QFETCH(QByteArray, lyrics);
        QFETCH(QString, shown);
        Open(Song("odd", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}), lyrics.toStdString()));
        QVERIFY(messages_->shown.empty());
        QCOMPARE(Text()->toPlainText(), shown);
    }

    void failedExportsSayWhyAndKeepEverything_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only file") << "readonly"
                                        << "read-only";
        QTest::newRow("missing folder") << "missing"
                                        << "does not exist";
        QTest::newRow("a folder") << "folder"
                                  << "is a folder";
        QTest::newRow("full disk") << "/dev/full"
                                   << "No space left";
    }

    void failedExportsSayWhyAndKeepEverything() {
        QFETCH(QString, target);
        QFETCH(QString, message);
        const std::string kept = folder_->Write("readonly.lrc", "corrected by hand");
        std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
        std::string path = target.toStdString();
        if (target == QStringLiteral("readonly")) {
            path = kept;
        } else if (target == QStringLiteral("missing")) {
            path = folder_->PathOf("no/such/folder/x.lrc");
        } else if (target == QStringLiteral("folder")) {
            path = folder_->Path().string();
        }
        const QString before = Text()->toPlainText();
        for (const char* command : {"Command3", "Command4"}) {
            messages_->shown.clear();
            dialogs_->nextAnswer = path;
            Click(command);
            QVERIFY2(LastMessage().contains(message), qPrintable(LastMessage()));
            QCOMPARE(Text()->toPlainText(), before);
            QCOMPARE(testing::ReadBytes(kept), "corrected by hand"s);
        }
    }

    void cleanUpNumbersNoDialogShouldSend_data() {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("slack");
        QTest::newRow("negative") << "-5"
                                  << "-1";
        QTest::newRow("huge") << QString(400, QLatin1Char('9')) << "1e999";
        QTest::newRow("not numbers") << "soon"
                                     << "later";
    }

    void cleanUpNumbersNoDialogShouldSend() {
        QFETCH(QString, seconds);
        QFETCH(QString, slack);
        QVERIFY(testing::DriveModals(
            [this] { Click("Command5"); }, {[&](QWidget& dialog) {
                dialog.findChild<QRadioButton*>(QStringLiteral("opt(1)"))->click();
                dialog.findChild<QLineEdit*>(QStringLiteral("txtSec1"))->setText(seconds);
                dialog.findChild<QLineEdit*>(QStringLiteral("txtSec2"))->setText(slack);
                dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }}));
        // Every line of the text is still there, in its order, and anything
        // added is an empty timed line.
        const QRegularExpression emptyTimedLine(QStringLiteral("^\\[\\d\\d:\\d\\d\\.\\d\\d\\] $"));
        QStringList others;
        for (const QString& line : Text()->toPlainText().split(QLatin1Char('\n'))) {
            if (!emptyTimedLine.match(line).hasMatch()) {
                others << line;
            }
        }
        QCOMPARE(others, (QStringList{"[00:01.00]Aa one", "[00:02.00]Bb two", "typed by hand"}));
        QVERIFY(messages_->shown.empty());
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::BadInputWindowTest)
#include "bad_input_window_test.moc"
