// Bad input handed to the window: each row ends with a clear message or a
// sound result, the window still usable and still on the song it showed.
#include <sys/stat.h>
#include <unistd.h>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "modal_driver.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/frm_main.h"
#include "window_rig.h"

namespace cantrel {

using namespace std::string_literals;

// Makes a bad input in the song's folder and returns the path the dialog
// answers with, or an empty path where this machine cannot make it.
using MakeInput = std::function<std::string(const testing::TempFolder&)>;

}  // namespace cantrel

Q_DECLARE_METATYPE(cantrel::MakeInput)

namespace cantrel {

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
    static std::string Song(const testing::TempFolder& folder, const std::string& name,
                            const std::string& kas, const std::string& lyrics) {
        folder.Write(name + ".txt", lyrics);
        return folder.Write(name + ".KAS", kas);
    }
    void Open(const std::string& path) {
        dialogs_->nextAnswer = path;
        Click("Command1");
    }
    QString LastMessage() {
        return messages_->shown.empty() ? QString() : messages_->shown.back().text;
    }
    // Paths in a message with "/" between names, as the rows write them; on
    // Windows a path the dialog answers has "\" where the system joined it.
    static QString WithSlashes(QString text) {
#ifdef _WIN32
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
        return text;
    }
    // All the window shows of its song.
    QStringList Shown() {
        QStringList shown{QString::fromStdString(window_->State().KasPath), window_->windowTitle(),
                          Text()->toPlainText()};
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            shown << label->objectName() + QLatin1Char('=') + label->text();
        }
        const QAbstractItemModel* list =
            window_->findChild<QListView*>(QStringLiteral("List1"))->model();
        for (int row = 0; row < list->rowCount(); ++row) {
            shown << QStringLiteral("item=") + list->index(row, 0).data().toString();
        }
        for (QPushButton* button : window_->findChildren<QPushButton*>()) {
            shown << button->objectName() + (button->isEnabled() ? "=on" : "=off");
        }
        return shown;
    }

  private slots:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        rig_ = std::make_unique<testing::WindowRig>();
        messages_ = &rig_->messages;
        dialogs_ = &rig_->dialogs;
        window_ = &rig_->window;
        // A good song first, edited by hand: what every row must not lose.
        // "Cc" finds no line, so the unmatched list has an item to keep.
        Open(Song(*folder_, "good", testing::KasBytes({{1, "Aa"}, {2, "Bb"}, {3, "Cc"}}),
                  "Aa one\r\nBb two\r\n"));
        Text()->moveCursor(QTextCursor::End);
        Text()->insertPlainText(QStringLiteral("typed by hand"));
    }

    void cleanup() {
        rig_.reset();
        folder_.reset();
    }

    // Every input the window is handed that it cannot use, with how it is made,
    // the commands that are given it (opened through the dialog, or answered
    // as the target of both exports) and the whole of the message each shows,
    // "{dir}" standing for the song's folder. A karaoke file that cannot be
    // read or holds no timings is no song to tag: the open fails.
    void badInputsSayWhyAndKeepEverything_data() {
        QTest::addColumn<MakeInput>("make");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("message");
        using testing::TempFolder;
        auto row = [](const char* name, MakeInput make, const QStringList& commands,
                      const char* message) {
            QTest::newRow(name) << make << commands << QString::fromUtf8(message);
        };
        const QStringList open{"Command1"};
        const QStringList exports{"Command3", "Command4"};
        const char* const lyrics = "Aa\r\nBb\r\n";

        row(
            "open: empty KAS file",
            [=](const TempFolder& f) { return Song(f, "empty", "", lyrics); }, open,
            "The karaoke file \"{dir}/empty.KAS\" holds no timing records, so there is nothing "
            "to match.");
        row(
            "open: KAS file of two bytes",
            [=](const TempFolder& f) { return Song(f, "two", "@@", lyrics); }, open,
            "The karaoke file \"{dir}/two.KAS\" holds no timing records, so there is nothing to "
            "match.");
        row(
            "open: KAS file of the end mark alone",
            [=](const TempFolder& f) { return Song(f, "end", ";\0\0\0"s, lyrics); }, open,
            "The karaoke file \"{dir}/end.KAS\" holds no timing records, so there is nothing to "
            "match.");
#ifndef _WIN32
        // Windows has no FIFOs in its folders.
        row(
            "open: KAS is a FIFO",
            [=](const TempFolder& f) {
                f.Write("fifo.txt", lyrics);
                const std::string kas = f.PathOf("fifo.KAS");
                if (::mkfifo(kas.c_str(), 0600) != 0) {
                    qFatal("cannot make a FIFO");
                }
                return kas;
            },
            open, "Cannot read the karaoke file \"{dir}/fifo.KAS\": it is not a normal file.");
#endif
        row(
            "open: KAS is a folder",
            [=](const TempFolder& f) {
                f.Write("folder.txt", lyrics);
                const std::string kas = f.PathOf("folder.KAS");
                std::filesystem::create_directory(kas);
                return kas;
            },
            open, "Cannot read the karaoke file \"{dir}/folder.KAS\": it is a folder.");
#ifndef _WIN32
        // Nor a mode that keeps a file's owner from reading it.
        row(
            "open: KAS without read permission",
            [=](const TempFolder& f) {
                const std::string kas = Song(f, "locked", testing::KasBytes({{1, "Aa"}}), lyrics);
                std::filesystem::permissions(kas, std::filesystem::perms::none);
                // Root reads it all the same.
                return ::geteuid() == 0 ? std::string() : kas;
            },
            open, "Cannot read the karaoke file \"{dir}/locked.KAS\": Permission denied.");
        // Nor, without a privilege a user seldom holds, symbolic links.
        row(
            "open: KAS is a link to itself",
            [=](const TempFolder& f) {
                f.Write("loop.txt", lyrics);
                const std::string kas = f.PathOf("loop.KAS");
                std::filesystem::create_symlink("loop.KAS", kas);
                return kas;
            },
            open,
            "Cannot read the karaoke file \"{dir}/loop.KAS\": Too many levels of symbolic links.");
#endif
        row(
            "open: 200 MB lyrics",
            [](const TempFolder& f) {
                const std::string lyrics = f.Write("huge.txt", "");
                if (::truncate(lyrics.c_str(), 200 << 20) != 0) {
                    qFatal("cannot make a 200 MB lyrics file");
                }
                return f.Write("huge.KAS", testing::KasBytes({{1, "Aa"}}));
            },
            open,
            "Cannot read \"{dir}/huge.txt\": it holds 209715200 bytes, more than the 8388608 "
            "bytes (8 MB) such a file can sensibly hold.");
        row(
            "open: no lyrics",
            [](const TempFolder& f) {
                return f.Write("none.KAS", testing::KasBytes({{1, "Aa"}}));
            },
            open, "There's no Lyrics for this karaoke file.");
        row(
            "export: read-only file", [](const TempFolder& f) { return f.PathOf("readonly.lrc"); },
            exports, "Cannot write \"{dir}/readonly.lrc\": the file is read-only.");
        row(
            "export: missing folder",
            [](const TempFolder& f) { return f.PathOf("no/such/folder/x.lrc"); }, exports,
            "Cannot write \"{dir}/no/such/folder/x.lrc\": the folder \"{dir}/no/such/folder\" does "
            "not exist.");
        row(
            "export: a folder", [](const TempFolder& f) { return f.Path().string(); }, exports,
            "Cannot write \"{dir}\": it is a folder.");
        row(
            "export: full disk", [](const TempFolder&) { return std::string("/dev/full"); },
            exports, "Cannot write \"/dev/full\": No space left on device.");
    }

    void badInputsSayWhyAndKeepEverything() {
        QFETCH(MakeInput, make);
        QFETCH(QStringList, commands);
        QFETCH(QString, message);
        const QString folder = WithSlashes(QString::fromStdString(Utf8FromPath(folder_->Path())));
        const std::string kept = folder_->Write("readonly.lrc", "corrected by hand");
        std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
        const QStringList before = Shown();
        const std::string input = make(*folder_);
        if (input.empty()) {
            QSKIP("this machine cannot make the input");
        }
        for (const QString& command : commands) {
            messages_->shown.clear();
            dialogs_->nextAnswer = input;
            Click(qPrintable(command));
            QCOMPARE(messages_->shown.size(), 1u);
            QCOMPARE(WithSlashes(LastMessage()),
                     QString(message).replace(QStringLiteral("{dir}"), folder));
            QVERIFY(messages_->shown.back().icon == MessageBoxes::Icon::kCritical);
            QCOMPARE(Shown(), before);
            QCOMPARE(testing::ReadBytes(kept), "corrected by hand"s);
        }
        // The exports still propose the song's names, and Re-Do still reads
        // its timings.
        messages_->shown.clear();
        dialogs_->saved.clear();
        Click("Command3");
        Click("Command4");
        QCOMPARE(dialogs_->saved.size(), 2u);
        QCOMPARE(dialogs_->saved[0].fileName, folder_->PathOf("good.lrc"));
        QCOMPARE(dialogs_->saved[1].fileName, folder_->PathOf("good.snc"));
        Click("Command2");
        QVERIFY2(messages_->shown.empty(), qPrintable(LastMessage()));
        QCOMPARE(Shown(), before);
        // Still usable: the good song opens again.
        Open(folder_->PathOf("good.KAS"));
        QCOMPARE(window_->State().LinesLabel, std::string("2 Lines"));
    }

    void oddLyricsLoadAndShowEveryByte_data() {
        QTest::addColumn<QByteArray>("lyrics");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NUL bytes") << QByteArray("Aa\0one\r\nBb\r\n", 12)
                                   << QStringLiteral("[00:01.00]Aa\u2205one\n[00:02.00]Bb\n");
        QTest::newRow("not UTF-8") << QByteArray("Aa \xC3\x28\r\nBb\r\n")
                                   << QStringLiteral("[00:01.00]Aa \u00C3(\n[00:02.00]Bb\n");
        QTest::newRow("mixed line ends")
            << QByteArray("Aa\rBb\nstill\r\nCc")
            << QStringLiteral("[00:01.00]Aa\n[00:02.00]Bb\u2193still\nCc\n");
    }

    void oddLyricsLoadAndShowEveryByte() {
        QFETCH(QByteArray, lyrics);
        QFETCH(QString, shown);
        Open(
            Song(*folder_, "odd", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}), lyrics.toStdString()));
        QVERIFY(messages_->shown.empty());
        QCOMPARE(Text()->toPlainText(), shown);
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
