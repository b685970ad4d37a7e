#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "deep_paths.h"
#include "document/lyrics_loading.h"
#include "modal_driver.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/about_text.h"
#include "ui/frm_clean_up.h"
#include "ui/frm_main.h"
#include "ui/startup.h"
#include "window_rig.h"

namespace cantrel {

using namespace std::string_literals;
using testing::KasBytes;
using testing::ReadBytes;

class FrmMainTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WindowRig> rig_;
    testing::RecordingMessageBoxes* messages_ = nullptr;
    testing::ScriptedFileDialogs* dialogs_ = nullptr;
    FrmMain* window_ = nullptr;
    std::string playerFolder_;

    template <typename T>
    T* Control(const char* name) {
        T* control = window_->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }

    std::string Song(const std::string& name, const std::vector<testing::TestRecord>& records,
                     const std::optional<std::string>& lyrics) {
        if (lyrics) {
            folder_->Write(name + ".txt", *lyrics);
        }
        return folder_->Write(name + ".KAS", KasBytes(records));
    }

    // A song of three lines whose middle line has no record.
    std::string GoodSong() {
        return Song("good", {{1, "Aa"}, {2, "Zz"}, {3, "Cc"}}, "Aa one\r\nBb two\r\nCc three\r\n");
    }

    void OpenThroughDialog(const std::string& path) {
        dialogs_->nextAnswer = path;
        Control<QPushButton>("Command1")->click();
    }

    QStringList ListItems() {
        QStringList items;
        QListWidget* list = Control<QListWidget>("List1");
        for (int k = 0; k < list->count(); ++k) {
            items << list->item(k)->text();
        }
        return items;
    }

    QStringList EnabledCommands() {
        QStringList enabled;
        for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5"}) {
            if (Control<QPushButton>(name)->isEnabled()) {
                enabled << QString::fromLatin1(name);
            }
        }
        return enabled;
    }

  private slots:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        playerFolder_ = folder_->Path().string() + "/lyrics";
        rig_ = std::make_unique<testing::WindowRig>([this] { return playerFolder_; });
        messages_ = &rig_->messages;
        dialogs_ = &rig_->dialogs;
        window_ = &rig_->window;
        window_->Initialize();
    }

    void cleanup() {
        rig_.reset();
        folder_.reset();
    }

    void startsWithOnlyTheOpenCommand() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Cantrel V1.0"));
        QCOMPARE(EnabledCommands(), QStringList{"Command1"});
        QCOMPARE(Control<QPushButton>("Command1")->text(), QStringLiteral("&Open Kas File ..."));
        QCOMPARE(Control<QPushButton>("Command2")->text(), QStringLiteral("&Re-Do Matching"));
        QCOMPARE(Control<QPushButton>("Command3")->text(), QStringLiteral("Export &LRC ..."));
        QCOMPARE(Control<QPushButton>("Command4")->text(), QStringLiteral("Export &SNC ..."));
        QCOMPARE(Control<QPushButton>("Command5")->text(), QStringLiteral("&Clean Up..."));
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("0 Lines"));
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("0% Match"));
        QCOMPARE(Control<QLabel>("lblMsg")->text(), QStringLiteral("No File Opened"));
        QCOMPARE(Control<QLabel>("lblAbout")->text(), QStringLiteral("About"));
        QCOMPARE(Control<QLabel>("lblNotFound")->text(), QStringLiteral("Tags Not Matched:"));
        QVERIFY(Control<QPlainTextEdit>("Text1")->toPlainText().isEmpty());
        QCOMPARE(Control<QListWidget>("List1")->count(), 0);
    }

    void startUpTakesTheWholeCommandLineAsOnePath_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("loads");
        QTest::newRow("quoted, blanks inside") << "my song"
                                               << "  \"%1\"  " << true;
        QTest::newRow("plain") << "song"
                               << "%1" << true;
        QTest::newRow("blanks only") << "song"
                                     << "   " << false;
        QTest::newRow("no such file") << "song"
                                      << "%1.missing" << false;
        QTest::newRow("a folder") << "song"
                                  << "%2" << false;
    }

    void startUpTakesTheWholeCommandLineAsOnePath() {
        QFETCH(QString, fileName);
        QFETCH(QString, commandLine);
        QFETCH(bool, loads);
        std::string kas = Song(fileName.toStdString(), {{1, "Aa"}, {2, "Bb"}}, "Aa\r\nBb\r\n");
        commandLine.replace(QStringLiteral("%1"), QString::fromStdString(kas));
        commandLine.replace(QStringLiteral("%2"), QString::fromStdString(folder_->Path().string()));
        window_->Load(commandLine.toStdString());
        QCOMPARE(window_->State().KasPath, loads ? kas : std::string());
        QCOMPARE(Control<QLabel>("lblLines")->text(),
                 loads ? QStringLiteral("2 Lines") : QStringLiteral("0 Lines"));
        QVERIFY(messages_->shown.empty());
    }

    void startUpReportsMissingLyricsAndKeepsThePath() {
        std::string kas = Song("nolyrics", {{1, "Aa"}}, std::nullopt);
        window_->Load(kas);
        QCOMPARE(messages_->shown.size(), 1u);
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Error"));
        QCOMPARE(messages_->shown[0].text, QString::fromLatin1(kNoLyricsMessage));
        QVERIFY(messages_->shown[0].icon == MessageBoxes::Icon::kCritical);
        QCOMPARE(window_->State().KasPath, kas);
        QCOMPARE(EnabledCommands(), QStringList{"Command1"});
    }

    void commandLineArgumentsJoinWithSingleBlanks() {
        const char* argv[] = {"cantrel", "\"/music/my", "song.KAS\""};
        QCOMPARE(CommandLineText(3, argv), std::string("\"/music/my song.KAS\""));
        QCOMPARE(CommandLinePath("  \"/music/my song.KAS\" "),
                 std::optional<std::string>("/music/my song.KAS"));
        QCOMPARE(CommandLinePath("\"\"x\"\""), std::optional<std::string>("\"x\""));
        QCOMPARE(CommandLinePath(""), std::nullopt);
    }

    void theOpenDialogIsAskedAsTheWindowMeans() {
        std::string kas = GoodSong();
        OpenThroughDialog(kas);
        QCOMPARE(dialogs_->opened.size(), 1u);
        const FileDialogRequest& request = dialogs_->opened[0];
        QVERIFY(request.fileMustExist);
        QVERIFY(!request.promptOverwrite);
        QCOMPARE(request.filter.description, std::string("Karaoke Files (*.KAS)"));
        QCOMPARE(request.filter.pattern, std::string("*.KAS"));
        QCOMPARE(request.initialFolder, playerFolder_);
        QCOMPARE(request.defaultExtension, std::string("KAS"));
        QCOMPARE(request.title, std::string());
        QCOMPARE(request.fileName, std::string());
        QCOMPARE(request.owner, HandleOf(*window_));
        QVERIFY(request.owner != kNoOwner);

        // The current path is offered the next time.
        dialogs_->nextAnswer.reset();
        Control<QPushButton>("Command1")->click();
        QCOMPARE(dialogs_->opened[1].fileName, kas);
    }

    void aGoodLoadReadiesTheWindow() {
        std::string kas = GoodSong();
        OpenThroughDialog(kas);
        QVERIFY(messages_->shown.empty());
        QCOMPARE(window_->windowTitle(), QString::fromStdString("Cantrel V1.0 - " + kas));
        QCOMPARE(EnabledCommands().size(), 5);
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));
        QCOMPARE(Control<QLabel>("lblMsg")->text(), QStringLiteral("Poor Match"));
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(),
                 QStringLiteral("[00:01.00]Aa one\nBb two\n[00:03.00]Cc three\n"));
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});
    }

    void failedLoadsLeaveTheWindowAsItWas() {
        OpenThroughDialog(GoodSong());
        const QString text = Control<QPlainTextEdit>("Text1")->toPlainText();
        const QString caption = window_->windowTitle();

        std::string missing = Song("missing", {{1, "Aa"}}, std::nullopt);
        OpenThroughDialog(missing);
        QCOMPARE(messages_->shown.back().text, QString::fromLatin1(kNoLyricsMessage));
        QCOMPARE(window_->State().KasPath, missing);
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(), text);
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});
        QCOMPARE(window_->windowTitle(), caption);

        OpenThroughDialog(Song("short", {{1, "On"}}, "Only line\r\n"));
        QCOMPARE(messages_->shown.back().text, QString::fromLatin1(kTooShortMessage));
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("Only line\n"));
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("1 Lines"));
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));
        QCOMPARE(window_->windowTitle(), caption);
        QCOMPARE(EnabledCommands().size(), 5);
    }

    void editsAreRetaggedByReDoMatching() {
        OpenThroughDialog(GoodSong());
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        // Type a new line for the stray record "Zz" in front of the middle line.
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::Down);
        text->setTextCursor(cursor);
        text->setFocus();
        QTest::keyClicks(text, "Zz typed");
        QTest::keyClick(text, Qt::Key_Return);
        Control<QPushButton>("Command2")->click();
        QVERIFY(messages_->shown.empty());
        QCOMPARE(window_->State().LyricsText,
                 std::u16string(u"[00:01.00]Aa one\r\n[00:02.00]Zz typed\r\nBb two\r\n"
                                u"[00:03.00]Cc three\r\n"));
        QCOMPARE(ListItems(), QStringList());
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
    }

    void everyCommandHasItsAltShortcut() {
        const std::pair<const char*, const char*> commands[] = {{"Command1", "Alt+O"},
                                                                {"Command2", "Alt+R"},
                                                                {"Command3", "Alt+L"},
                                                                {"Command4", "Alt+S"},
                                                                {"Command5", "Alt+C"}};
        for (auto [name, keys] : commands) {
            QCOMPARE(Control<QPushButton>(name)->shortcut(),
                     QKeySequence(QString::fromLatin1(keys)));
        }
    }

    void reDoWithoutAKaraokeFileSaysSoAndChangesNothing() {
        OpenThroughDialog(GoodSong());
        Control<QPushButton>("Command1")->click();  // cancelled
        QCOMPARE(window_->State().KasPath, std::string());
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        text->appendPlainText(QStringLiteral("typed after cancelling"));
        const QString edited = text->toPlainText();
        Control<QPushButton>("Command2")->click();
        QCOMPARE(messages_->shown.size(), 1u);
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Error"));
        QCOMPARE(text->toPlainText(), edited);
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));

        // The export dialogs now propose no name.
        Control<QPushButton>("Command3")->click();
        QCOMPARE(dialogs_->saved.back().fileName, std::string());
    }

    void exportsProposeTheSongsNameAndWriteTheEditedText() {
        std::string kas = GoodSong();
        OpenThroughDialog(kas);
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        text->moveCursor(QTextCursor::End);
        text->insertPlainText(QStringLiteral("an edit"));
        const std::string stem = kas.substr(0, kas.size() - 3);

        dialogs_->nextAnswer = stem + "lrc";
        Control<QPushButton>("Command3")->click();
        const FileDialogRequest& lrc = dialogs_->saved.back();
        QCOMPARE(lrc.fileName, stem + "lrc");
        QVERIFY(lrc.promptOverwrite);
        QVERIFY(!lrc.fileMustExist);
        QCOMPARE(lrc.filter.description, std::string("LRC Files (*.LRC)"));
        QCOMPARE(lrc.filter.pattern, std::string("*.LRC"));
        QCOMPARE(lrc.title, std::string("Save As..."));
        QCOMPARE(lrc.defaultExtension, std::string("LRC"));
        QCOMPARE(lrc.initialFolder, std::string());
        QCOMPARE(lrc.owner, HandleOf(*window_));
        QCOMPARE(ReadBytes(stem + "lrc"),
                 std::string("[00:01.00]Aa one\r\nBb two\r\n[00:03.00]Cc three\r\nan edit"));

        dialogs_->nextAnswer = stem + "snc";
        Control<QPushButton>("Command4")->click();
        const FileDialogRequest& snc = dialogs_->saved.back();
        QCOMPARE(snc.fileName, stem + "snc");
        QCOMPARE(snc.filter.description, std::string("SNC Files (*.SNC)"));
        QCOMPARE(snc.filter.pattern, std::string("*.SNC"));
        QCOMPARE(snc.defaultExtension, std::string("SNC"));
        QVERIFY(ReadBytes(stem + "snc")
                    .starts_with("\xA2\xE2"
                                 "00000000\xA2\xD0\r\n \r\n"));
        QVERIFY(messages_->shown.empty());

        // Cancelling writes nothing.
        Control<QPushButton>("Command3")->click();
        QCOMPARE(dialogs_->saved.size(), 3u);
        QVERIFY(messages_->shown.empty());
    }

    void aLongPathOpensAndExportsThroughTheDialog() {
        // About 300 characters through several nested folders: longer than the
        // 260 a dialog's answer once had room for.
        const std::string kas = folder_->Write(testing::DeepName(*folder_, 300, "deep.KAS"),
                                               KasBytes({{1, "Aa"}, {2, "Zz"}, {3, "Cc"}}));
        QCOMPARE(kas.size(), 300u);
        QVERIFY(std::count(kas.begin(), kas.end(), '/') >= 8);
        const std::string stem = kas.substr(0, kas.size() - 3);
        folder_->Write(testing::DeepName(*folder_, 300, "deep.txt"),
                       "Aa one\r\nBb two\r\nCc three\r\n");

        OpenThroughDialog(kas);
        QVERIFY(messages_->shown.empty());
        QCOMPARE(window_->State().KasPath, kas);
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});

        for (const char* extension : {"lrc", "snc"}) {
            dialogs_->nextAnswer = stem + extension;
            Control<QPushButton>(extension == std::string("lrc") ? "Command3" : "Command4")
                ->click();
            QCOMPARE(dialogs_->saved.back().fileName, stem + extension);
        }
        QVERIFY(messages_->shown.empty());
        QCOMPARE(ReadBytes(stem + "lrc"),
                 std::string("[00:01.00]Aa one\r\nBb two\r\n[00:03.00]Cc three\r\n"));
        QVERIFY(ReadBytes(stem + "snc").starts_with("\xA2\xE2"));

        // The long path is offered whole the next time.
        Control<QPushButton>("Command1")->click();
        QCOMPARE(dialogs_->opened.back().fileName, kas);
    }

    void aFailedExportSaysWhyAndLosesNothing() {
        OpenThroughDialog(GoodSong());
        std::string target = folder_->Write("kept.lrc", "hand-corrected");
        std::filesystem::permissions(target, std::filesystem::perms::owner_read);
        Control<QPlainTextEdit>("Text1")->appendPlainText(QStringLiteral("an edit"));
        const QString edited = Control<QPlainTextEdit>("Text1")->toPlainText();

        dialogs_->nextAnswer = target;
        Control<QPushButton>("Command3")->click();
        dialogs_->nextAnswer = folder_->PathOf("no/such/folder/x.snc");
        Control<QPushButton>("Command4")->click();

        QCOMPARE(messages_->shown.size(), 2u);
        QVERIFY(messages_->shown[0].text.contains(QStringLiteral("read-only")));
        QVERIFY(messages_->shown[1].text.contains(QStringLiteral("does not exist")));
        QCOMPARE(ReadBytes(target), std::string("hand-corrected"));
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(), edited);
    }

    void cleanUpEditsTheWindowsText() {
        OpenThroughDialog(GoodSong());
        QVERIFY(testing::DriveModals(
            [this] { Control<QPushButton>("Command5")->click(); }, {[](QWidget& shown) {
                auto* dialog = qobject_cast<FrmCleanUp*>(&shown);
                QVERIFY(dialog != nullptr);
                dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }}));
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(),
                 QStringLiteral("[00:01.00]Aa one\n[00:03.00]Cc three\n"));
        QCOMPARE(window_->State().LyricsText,
                 std::u16string(u"[00:01.00]Aa one\r\n[00:03.00]Cc three\r\n"));
    }

    void cleanUpOpensWithItsDefaultsEveryTime() {
        OpenThroughDialog(GoodSong());
        QStringList seen;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(testing::DriveModals(
                [this] { Control<QPushButton>("Command5")->click(); }, {[&seen](QWidget& dialog) {
                    auto* seconds = dialog.findChild<QLineEdit*>(QStringLiteral("txtSec1"));
                    auto* slack = dialog.findChild<QLineEdit*>(QStringLiteral("txtSec2"));
                    QVERIFY(seconds != nullptr && slack != nullptr);
                    seen << seconds->text() + QLatin1Char('/') + slack->text();
                    seconds->setText(QStringLiteral("9"));
                    slack->setText(QStringLiteral("9"));
                    dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                }}));
        }
        QCOMPARE(seen, (QStringList{"5.0/1.0", "5.0/1.0"}));
        QCOMPARE(window_->State().LyricsText,
                 std::u16string(u"[00:01.00]Aa one\r\nBb two\r\n[00:03.00]Cc three\r\n"));
    }

    void aboutShowsTheAboutText() {
        QLabel* about = Control<QLabel>("lblAbout");
        QCOMPARE(about->toolTip(), QString::fromUtf8(kAboutText));
        QVERIFY(about->toolTip().contains(QStringLiteral("Cantrel V1.0")));
        QTest::mouseClick(about, Qt::LeftButton);
        QCOMPARE(messages_->shown.size(), 1u);
        QCOMPARE(messages_->shown[0].title, QStringLiteral("About"));
        QCOMPARE(messages_->shown[0].text, QString::fromUtf8(kAboutText));
        QVERIFY(messages_->shown[0].icon == MessageBoxes::Icon::kInformation);
    }

    void droppingAKaraokeFileOpensIt() {
        std::string kas = GoodSong();
        for (QWidget* target :
             {static_cast<QWidget*>(window_), Control<QPlainTextEdit>("Text1")->viewport()}) {
            window_->Load("   ");
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kas))});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QCOMPARE(window_->State().KasPath, kas);
            QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
        }
        // Other files are not taken.
        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_->PathOf("good.txt")))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window_, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void textWithLoneLineEndsSurvivesTheTextBox() {
        // Lines ended by lone LF read as one line; the box shows the LFs as
        // symbols, and the text comes back byte for byte.
        std::string kas = Song("lf", {{1, "Aa"}}, "Aa\nBb\r\nCc\rDd\r\n");
        OpenThroughDialog(kas);
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(),
                 QStringLiteral("[00:01.00]Aa\u240ABb\nCc\nDd\n"));
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, "Ee");
        Control<QPushButton>("Command2")->click();
        QCOMPARE(window_->State().LyricsText,
                 std::u16string(u"[00:01.00]Aa\nBb\r\nCc\r\nDd\r\nEe"));
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::FrmMainTest)
#include "frm_main_test.moc"
