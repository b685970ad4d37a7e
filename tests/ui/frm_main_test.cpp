/*
 * Drives the main window by its buttons, keys, drops and dialogs, and checks what it shows, keeps
 * and writes. For each test init builds a temporary folder and a window whose file dialogs are
 * scripted and whose message boxes are recorded; the helpers write a song there, open it through
 * the Open button and export it. The text is seen in two forms: rows in the text box, where marks
 * stand for a lone LF or a NUL, and the CR LF text of State() and CurrentText(). An answer must be
 * set before the click that asks for it. Real modal dialogs are run through DriveModals.
 */
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <tuple>

#include "deep_paths.h"
#include "document/lyrics_loading.h"
#include "modal_driver.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/about_text.h"
#include "ui/editor_text.h"
#include "ui/frm_clean_up.h"
#include "ui/frm_main.h"
#include "ui/message_boxes.h"
#include "ui/startup.h"
#include "unmatched_list_driver.h"
#include "window_rig.h"

namespace cantrel {

using namespace std::string_literals;
using testing::KasBytes;
using testing::ReadBytes;

class FrmMainTest : public QObject {
    Q_OBJECT

  private:
    // Holds the songs and exports of one test; it has to outlive the window, so cleanup drops it
    // last.
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WindowRig> rig_;
    // This pointer and the two after it look into rig_ and own nothing. They hold from init to
    // cleanup.
    testing::RecordingMessageBoxes* messages_ = nullptr;
    testing::ScriptedFileDialogs* dialogs_ = nullptr;
    FrmMain* window_ = nullptr;
    // Read by the window through the function given to the rig, so it is looked up when asked for,
    // not copied at the start.
    std::string playerFolder_;

    // Finds a control of the window by its object name, and ends the run with that name if there
    // is none, so callers may use the result unchecked.
    template <typename T>
    T* Control(const char* name) {
        T* control = window_->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }

    // Writes the lyrics next to the karaoke file under the same stem, where the window looks for
    // them, and returns the karaoke file's path. Without lyrics none are written, which makes a
    // song that cannot be opened.
    std::string Song(const std::string& name, const std::vector<testing::TestRecord>& records,
                     const std::optional<std::string>& lyrics) {
        if (lyrics) {
            folder_->Write(name + ".txt", *lyrics);
        }
        return folder_->Write(name + ".KAS", KasBytes(records));
    }

    // A song of three lines whose middle line has no record.
    std::string GoodSong() {
        // "Zz" begins no line, so its timing ends up in the list of unmatched tags, and "Bb two"
        // stays without a tag. Two of three matched make the 66.7% that the tests expect.
        return Song("good", {{1, "Aa"}, {2, "Zz"}, {3, "Cc"}}, "Aa one\r\nBb two\r\nCc three\r\n");
    }

    void OpenThroughDialog(const std::string& path) {
        // Set first, because the click runs the dialog and the load to their end before it
        // returns.
        dialogs_->nextAnswer = path;
        Control<QPushButton>("Command1")->click();
    }

    QStringList ListItems() { return testing::ListItems(*Control<QListView>("List1")); }

    // The names come back in the order of this list, so tests can compare them as a list.
    QStringList EnabledCommands() {
        QStringList enabled;
        for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5"}) {
            if (Control<QPushButton>(name)->isEnabled()) {
                enabled << QString::fromLatin1(name);
            }
        }
        return enabled;
    }

    // A UTF-8 song whose third line holds a lone LF, opened: the box shows
    // it as the mark ↓ in row 3.
    QPlainTextEdit* OpenSongWithALoneLineFeed() {
        // The CR LF ends elsewhere in the file are what make the LF inside the third line a
        // character of that line rather than a line end.
        OpenThroughDialog(Song("marks", {{1, "Aa"}, {2, "Bb"}, {3, "Cc"}},
                               "Aa one\r\nBb two\r\nCc\nthree \xC3\xA9\r\n"));
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        // Callers count columns in this row: "[00:03.00]Cc" takes 12 characters, so the mark
        // stands at column 12. A row that reads differently would make their offsets wrong, hence
        // the hard stop.
        if (text->document()->findBlockByNumber(2).text() !=
            QStringLiteral("[00:03.00]Cc\u2193three \u00E9")) {
            qFatal("the song does not show as the test expects");
        }
        return text;
    }

    // Selects the row of that number (0-based), without its end.
    static void SelectRow(QPlainTextEdit& text, int row) {
        const QTextBlock block = text.document()->findBlockByNumber(row);
        QTextCursor cursor(block);
        // A block's length counts its end as well; the 1 taken off leaves that end outside the
        // selection.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        text.setTextCursor(cursor);
    }

    // The bytes of the LRC file the window exports now.
    std::string ExportedLrc() {
        // Goes through the export button as a user would, so the marks are turned back into bytes
        // by the window itself.
        const std::string path = folder_->PathOf("out.lrc");
        dialogs_->nextAnswer = path;
        Control<QPushButton>("Command3")->click();
        return ReadBytes(path);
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

    // The window goes first, while the folder its song lies in still exists.
    void cleanup() {
        rig_.reset();
        folder_.reset();
    }

    // With no song there is nothing to match, export or clean up, so just the open command can be
    // pressed.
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
        QCOMPARE(Control<QListView>("List1")->model()->rowCount(), 0);
    }

    void startUpTakesTheWholeCommandLineAsOnePath_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("loads");
        // The blanks around the quotes and the quotes themselves are dropped, while the blank
        // inside the name stays.
        QTest::newRow("quoted, blanks inside") << "my song"
                                               << "  \"%1\"  " << true;
        QTest::newRow("plain") << "song"
                               << "%1" << true;
        // Blanks, a missing file and a folder are all passed over in silence: nothing loads and no
        // message appears. A karaoke file that exists but cannot be opened is reported instead, as
        // the next test checks.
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
        // The rows cannot know the paths, as the folder is made anew for each run: %1 becomes the
        // song and %2 its folder.
        commandLine.replace(QStringLiteral("%1"), QString::fromStdString(kas));
        commandLine.replace(QStringLiteral("%2"), QString::fromStdString(folder_->Path().string()));
        window_->Load(commandLine.toStdString());
        QCOMPARE(window_->State().KasPath, loads ? kas : std::string());
        QCOMPARE(Control<QLabel>("lblLines")->text(),
                 loads ? QStringLiteral("2 Lines") : QStringLiteral("0 Lines"));
        QVERIFY(messages_->shown.empty());
    }

    // A song the start-up cannot open leaves the window empty, but the open
    // dialog offers its path.
    void startUpReportsAFailedOpenAndKeepsThePath_data() {
        QTest::addColumn<QByteArray>("kas");
        QTest::addColumn<QByteArray>("lyrics");  // none when null
        QTest::addColumn<QString>("message");
        const QByteArray kas = QByteArray::fromStdString(KasBytes({{1, "Aa"}}));
        QTest::newRow("no lyrics") << kas << QByteArray() << QString::fromLatin1(kNoLyricsMessage);
        // The length is given because the bytes include NULs, at the first of which a plain C
        // string would end.
        QTest::newRow("no timing records") << QByteArray(";\0\0\0", 4) << QByteArray("Aa\r\nBb\r\n")
                                           << QStringLiteral("holds no timing records");
    }

    void startUpReportsAFailedOpenAndKeepsThePath() {
        QFETCH(QByteArray, kas);
        QFETCH(QByteArray, lyrics);
        QFETCH(QString, message);
        // A null array, unlike an empty one, means that no lyrics file is written at all.
        if (!lyrics.isNull()) {
            folder_->Write("song.txt", lyrics.toStdString());
        }
        const std::string path = folder_->Write("song.KAS", kas.toStdString());
        window_->Load(path);
        QCOMPARE(messages_->shown.size(), 1u);
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Error"));
        // Looked for within the text, since the second row gives just a part of the sentence.
        QVERIFY2(messages_->shown[0].text.contains(message), qPrintable(messages_->shown[0].text));
        QVERIFY(messages_->shown[0].icon == MessageBoxes::Icon::kCritical);
        // The path is kept although the load failed, while the caption and the commands stay as
        // they were without a song.
        QCOMPARE(window_->State().KasPath, path);
        QCOMPARE(EnabledCommands(), QStringList{"Command1"});
        QCOMPARE(window_->windowTitle(), QStringLiteral("Cantrel V1.0"));
        QVERIFY(Control<QPlainTextEdit>("Text1")->toPlainText().isEmpty());
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("0 Lines"));
        // The dialog is cancelled, but its request is recorded, which is enough to see the name it
        // offered.
        dialogs_->nextAnswer.reset();
        Control<QPushButton>("Command1")->click();
        QCOMPARE(dialogs_->opened.back().fileName, path);
    }

    // Blanks around the word are allowed. A longer word, a second word or quotes make it a path,
    // so "--help" in quotes opens the window.
    void versionAndHelpAreTheOnlyWordsTakenForRequests() {
        QCOMPARE(RequestOf("--version"), StartRequest::kVersion);
        QCOMPARE(RequestOf("  --help "), StartRequest::kHelp);
        for (const char* path : {"", "--versions", "\"--help\"", "--help me", "song.KAS"}) {
            QCOMPARE(RequestOf(path), StartRequest::kWindow);
        }
    }

    void commandLineArgumentsJoinWithSingleBlanks() {
        // The quotes span two arguments, as happens when a path with a blank is split. Joining
        // from the second argument on, with one blank between, puts the path back together.
        const char* argv[] = {"cantrel", "\"/music/my", "song.KAS\""};
        QCOMPARE(CommandLineText(3, argv), std::string("\"/music/my song.KAS\""));
        QCOMPARE(CommandLinePath("  \"/music/my song.KAS\" "),
                 std::optional<std::string>("/music/my song.KAS"));
        // One pair of quotes is taken off, not all of them: ""x"" becomes "x", with its inner
        // quotes kept.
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
        // No song is open yet, so there is no name to offer.
        QCOMPARE(request.fileName, std::string());
        // The request names the window as the dialog's owner; kNoOwner would leave the dialog
        // without one.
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
        // "Aa one" and "Cc three" have tags and "Bb two" has none: two of three.
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));
        QCOMPARE(Control<QLabel>("lblMsg")->text(), QStringLiteral("Poor Match"));
        // The box gives its rows with LF between them, where the window's own text has CR LF.
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(),
                 QStringLiteral("[00:01.00]Aa one\nBb two\n[00:03.00]Cc three\n"));
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});
    }

    // A song that cannot be opened, or an open that is cancelled, leaves the
    // window on the song it shows: path, caption, text, the names the exports
    // propose and Re-Do all stay that song's.
    void failedOrCancelledOpensLeaveTheWindowOnItsSong() {
        const std::string good = GoodSong();
        OpenThroughDialog(good);
        const QString text = Control<QPlainTextEdit>("Text1")->toPlainText();
        const QString caption = window_->windowTitle();
        // Each path is paired with the message it must raise. An empty path stands for a cancelled
        // dialog, which raises none.
        const std::pair<std::string, std::string> failures[] = {
            {Song("missing", {{1, "Aa"}}, std::nullopt), kNoLyricsMessage},
            {Song("short", {{1, "On"}}, "Only line\r\n"), kTooShortMessage},
            {"", ""},  // cancelled
        };
        for (const auto& [path, message] : failures) {
            // Cleared in each round, so the count below is this round's alone.
            messages_->shown.clear();
            if (path.empty()) {
                Control<QPushButton>("Command1")->click();
            } else {
                OpenThroughDialog(path);
            }
            QCOMPARE(messages_->shown.size(), message.empty() ? 0u : 1u);
            if (!message.empty()) {
                QCOMPARE(messages_->shown.back().text, QString::fromStdString(message));
            }
            QCOMPARE(window_->State().KasPath, good);
            QVERIFY(QApplication::overrideCursor() == nullptr);  // not left busy
            QCOMPARE(Control<QLabel>("lblMsg")->text(), QStringLiteral("Poor Match"));
            QCOMPARE(window_->windowTitle(), caption);
            QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(), text);
            QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
            QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));
            QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});
            QCOMPARE(EnabledCommands().size(), 5);
            // The export proposes the shown song's name, and Re-Do reads its
            // timings.
            dialogs_->saved.clear();
            Control<QPushButton>("Command3")->click();
            // The last three characters, "KAS", give way to the new extension: good.KAS proposes
            // good.lrc.
            QCOMPARE(dialogs_->saved.back().fileName, good.substr(0, good.size() - 3) + "lrc");
            // Matching again gives the same text only if the timings come from the song on show
            // and not from the one that failed to open.
            Control<QPushButton>("Command2")->click();
            QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(), text);
        }
    }

    void editsAreRetaggedByReDoMatching() {
        OpenThroughDialog(GoodSong());
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        // Type a new line for the stray record "Zz" in front of the middle line.
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::Start);
        // From the start, one row down is the beginning of "Bb two". The typed words go in there
        // and the Return pushes "Bb two" to a row of its own.
        cursor.movePosition(QTextCursor::Down);
        text->setTextCursor(cursor);
        text->setFocus();
        QTest::keyClicks(text, "Zz typed");
        QTest::keyClick(text, Qt::Key_Return);
        Control<QPushButton>("Command2")->click();
        QVERIFY(messages_->shown.empty());
        // The new line gets the time of the record that had found no line, while "Bb two" still
        // has none.
        QCOMPARE(window_->State().LyricsText,
                 std::u16string(u"[00:01.00]Aa one\r\n[00:02.00]Zz typed\r\nBb two\r\n"
                                u"[00:03.00]Cc three\r\n"));
        // Empty, as the last unmatched record has its line now.
        QCOMPARE(ListItems(), QStringList());
        // These labels keep the figures from when the song was opened, although the text has four
        // lines by now.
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
            // The letter is the one after the & in the button's caption, such as O in "&Open Kas
            // File ...".
            QCOMPARE(Control<QPushButton>(name)->shortcut(),
                     QKeySequence(QString::fromLatin1(keys)));
        }
    }

    void reDoWithAKaraokeFileGoneSaysSoAndChangesNothing() {
        const std::string kas = GoodSong();
        OpenThroughDialog(kas);
        // The karaoke file goes away behind the window's back.
        std::filesystem::remove(kas);
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        // An edit made after the load shows whether a failed Re-Do puts back an older text or
        // keeps what the user sees.
        text->appendPlainText(QStringLiteral("typed after it went"));
        const QString edited = text->toPlainText();
        Control<QPushButton>("Command2")->click();
        QCOMPARE(messages_->shown.size(), 1u);
        QCOMPARE(messages_->shown[0].title, QStringLiteral("Error"));
        QCOMPARE(text->toPlainText(), edited);
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});
        QCOMPARE(Control<QLabel>("lblMatch")->text(), QStringLiteral("66.7% Match"));

        // The export dialogs still propose the song's name.
        Control<QPushButton>("Command3")->click();
        // The path survives the loss of the file, since it is the window's state and not read from
        // the disk.
        QCOMPARE(dialogs_->saved.back().fileName, kas.substr(0, kas.size() - 3) + "lrc");
    }

    void exportsProposeTheSongsNameAndWriteTheEditedText() {
        std::string kas = GoodSong();
        OpenThroughDialog(kas);
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        // The text ends with a line end, so the caret lands on an empty last row. The edit
        // therefore comes out as a last line with no CR LF after it.
        text->moveCursor(QTextCursor::End);
        text->insertPlainText(QStringLiteral("an edit"));
        // The path without its three-letter extension; the dot stays.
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
        // No folder is needed, because the proposed name is a full path.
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
        // Only the head of the file is checked: a time of zero with a blank line, which comes
        // before the song's own lines. The literal is split after \xE2 because a hex escape takes
        // in the hex digits that follow and would swallow the zeros.
        QVERIFY(ReadBytes(stem + "snc")
                    .starts_with("\xA2\xE2"
                                 "00000000\xA2\xD0\r\n \r\n"));
        QVERIFY(messages_->shown.empty());

        // Cancelling writes nothing.
        Control<QPushButton>("Command3")->click();
        // The dialog was asked for a third time, so the cancel really went through it.
        QCOMPARE(dialogs_->saved.size(), 3u);
        QVERIFY(messages_->shown.empty());
    }

    void aLongPathOpensAndExportsThroughTheDialog() {
        // About 300 characters through several nested folders: longer than the
        // 260 a dialog's answer once had room for.
        const std::string kas = folder_->Write(testing::DeepName(*folder_, 300, "deep.KAS"),
                                               KasBytes({{1, "Aa"}, {2, "Zz"}, {3, "Cc"}}));
        QCOMPARE(kas.size(), 300u);
        // At least eight separators show that the length comes from nested folders and not from
        // one long name. Both slashes count, as the platform may use either.
        QVERIFY(std::count_if(kas.begin(), kas.end(),
                              [](char c) { return c == '/' || c == '\\'; }) >= 8);
        const std::string stem = kas.substr(0, kas.size() - 3);
        // "deep.txt" is as long as "deep.KAS", so the same target length puts it into the same
        // folder, where the window finds the lyrics.
        folder_->Write(testing::DeepName(*folder_, 300, "deep.txt"),
                       "Aa one\r\nBb two\r\nCc three\r\n");

        OpenThroughDialog(kas);
        QVERIFY(messages_->shown.empty());
        QCOMPARE(window_->State().KasPath, kas);
        QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
        QCOMPARE(ListItems(), QStringList{"[00:02.00]Zz"});

        for (const char* extension : {"lrc", "snc"}) {
            dialogs_->nextAnswer = stem + extension;
            // Turned into a string so that the characters are compared; two const char pointers
            // would compare as addresses.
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
        // Leaves the owner the right to read and nothing else, so the export has to be refused.
        std::filesystem::permissions(target, std::filesystem::perms::owner_read);
        Control<QPlainTextEdit>("Text1")->appendPlainText(QStringLiteral("an edit"));
        const QString edited = Control<QPlainTextEdit>("Text1")->toPlainText();

        // Two exports fail for different reasons: the first target cannot be written to, the
        // second lies in a folder that is not there. Each must name its own reason.
        dialogs_->nextAnswer = target;
        Control<QPushButton>("Command3")->click();
        dialogs_->nextAnswer = folder_->PathOf("no/such/folder/x.snc");
        Control<QPushButton>("Command4")->click();

        QCOMPARE(messages_->shown.size(), 2u);
        QVERIFY(messages_->shown[0].text.contains(QStringLiteral("read-only")));
        QVERIFY(messages_->shown[1].text.contains(QStringLiteral("does not exist")));
        // The old file has to be whole, neither emptied nor replaced by a part of the new one.
        QCOMPARE(ReadBytes(target), std::string("hand-corrected"));
        QCOMPARE(Control<QPlainTextEdit>("Text1")->toPlainText(), edited);
    }

    void cleanUpEditsTheWindowsText() {
        OpenThroughDialog(GoodSong());
        // The click does not return until the dialog closes, so the steps that work the dialog are
        // handed over beforehand.
        QVERIFY(testing::DriveModals(
            [this] { Control<QPushButton>("Command5")->click(); }, {[](QWidget& shown) {
                auto* dialog = qobject_cast<FrmCleanUp*>(&shown);
                QVERIFY(dialog != nullptr);
                // The dialog's Apply button, which has the same object name as the window's Open
                // button.
                dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }}));
        // Clean Up opens with the removal of untagged lines chosen, so "Bb two" goes.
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
                    // Left behind by a cancelled dialog, these numbers must not turn up in the
                    // second round.
                    seconds->setText(QStringLiteral("9"));
                    slack->setText(QStringLiteral("9"));
                    dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                }}));
        }
        QCOMPARE(seen, (QStringList{"5.0/1.0", "5.0/1.0"}));
        // The cancelled dialogs have left the text alone.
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
        // Over the text box a drop reaches the editor's viewport, not the window, so both places
        // have to take the file.
        for (QWidget* target :
             {static_cast<QWidget*>(window_), Control<QPlainTextEdit>("Text1")->viewport()}) {
            window_->Load("   ");
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kas))});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            // Drag and drop offers the data first, and a widget that refuses the offer gets no
            // drop.
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QCOMPARE(window_->State().KasPath, kas);
            QCOMPARE(Control<QLabel>("lblLines")->text(), QStringLiteral("3 Lines"));
        }
        // Other files are not taken.
        QMimeData other;
        // The lyrics that GoodSong wrote beside the karaoke file, so a file that exists is refused
        // for its kind.
        other.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_->PathOf("good.txt")))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window_, &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Keys as a desktop user presses them: Enter, keypad Enter (which comes
    // with the keypad modifier) and Space press the button that has the focus.
    void keysReachWhatHasTheFocus_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // These three buttons open a file dialog, which the test counts. Re-Do and Clean Up do not
        // and have a test of their own. Three buttons with three keys make nine rows.
        for (const char* name : {"Command1", "Command3", "Command4"}) {
            for (auto [key, modifiers, keyName] :
                 {std::tuple{Qt::Key_Return, Qt::NoModifier, "Enter"},
                  std::tuple{Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
                  std::tuple{Qt::Key_Space, Qt::NoModifier, "Space"}}) {
                const QByteArray row = QByteArray(keyName) + " on " + name;
                QTest::newRow(row.constData())
                    << QString::fromLatin1(name) << int(key) << int(modifiers);
            }
        }
    }

    void keysReachWhatHasTheFocus() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        OpenThroughDialog(GoodSong());
        // Opening the song has already asked once, so the count starts from here. One key press
        // must bring one more request, not none and not two.
        const std::size_t asked = dialogs_->opened.size() + dialogs_->saved.size();
        QPushButton* target = Control<QPushButton>(button.toLatin1().constData());
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(dialogs_->opened.size() + dialogs_->saved.size(), asked + 1);
    }

    void enterOnReDoAndCleanUpRunsThem_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    void enterOnReDoAndCleanUpRunsThem() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The same key press serves for the window's buttons and, further down, for the button in
        // the dialog.
        const auto press = [&](QWidget* target) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        OpenThroughDialog(GoodSong());
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        QTextCursor cursor(text->document());  // untag the first line by hand
        // A tag such as "[00:01.00]" is 10 characters long.
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 10);
        cursor.removeSelectedText();
        press(Control<QPushButton>("Command2"));
        // The tag removed by hand is back, which shows that the key ran Re-Do.
        QTRY_VERIFY(text->toPlainText().startsWith(QStringLiteral("[00:01.00]Aa one")));
        bool ran = false;
        QVERIFY(testing::DriveModals(
            [&] { press(Control<QPushButton>("Command5")); }, {[&](QWidget& dialog) {
                // Records that the dialog which opened is the clean-up dialog, before the key
                // press on Cancel closes it.
                ran = qobject_cast<FrmCleanUp*>(&dialog) != nullptr;
                press(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")));
            }}));
        QVERIFY(ran);
    }

    // Both redo keys of the desktops work in the text box, and in the list,
    // which undoes and redoes with the text box's history. The offscreen
    // platform binds Ctrl+Y itself; on X only Ctrl+Shift+Z is bound.
    void ctrlYAndCtrlShiftZRedo_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QKeySequence>("redo");
        for (const char* where : {"Text1", "List1"}) {
            for (const char* keys : {"Ctrl+Y", "Ctrl+Shift+Z"}) {
                const QByteArray row = QByteArray(keys) + " in " + where;
                QTest::newRow(row.constData())
                    << QString::fromLatin1(where) << QKeySequence(QString::fromLatin1(keys));
            }
        }
    }

    void ctrlYAndCtrlShiftZRedo() {
        QFETCH(QString, where);
        QFETCH(QKeySequence, redo);
        OpenThroughDialog(GoodSong());
        window_->show();
        // Keys and shortcuts depend on the focus, which is settled only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        text->moveCursor(QTextCursor::End);
        text->setFocus();
        QTest::keyClicks(text, "typed");
        const QString typed = text->toPlainText();
        // The undo and the redo are sent to the text box or to the list, but it is the box's text
        // that has to follow in both cases.
        QWidget* target = window_->findChild<QWidget*>(where);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        // Guards the check after it: had the undo done nothing, the text would match without any
        // redo.
        QVERIFY(text->toPlainText() != typed);
        QTest::keySequence(target, redo);
        QCOMPARE(text->toPlainText(), typed);
    }

    // Re-Do and Clean Up keep the caret on the line of the same number (a row
    // broken with Shift+Enter is two lines), at the same column or the line's
    // end, and the caret's line in view.
    void reDoAndCleanUpKeepTheCaretOnItsLine_data() {
        QTest::addColumn<bool>("cleanUp");
        QTest::addColumn<bool>("breakARowAbove");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<int>("columnAfter");
        // Rows count from 0. Of the 60 lines, every fourth is long and has no
        // record; the others are tagged: "[00:01.00]01 la".
        QTest::newRow("Re-Do") << false << false << 40 << 3 << 40 << 3;
        QTest::newRow("Re-Do, a row broken above") << false << true << 40 << 3 << 41 << 3;
        QTest::newRow("Clean Up, same column") << true << false << 40 << 12 << 40 << 12;
        // Row 3 is a long line without a tag. After Clean Up the row of that number is
        // "[00:05.00]05 la", 15 characters long, so column 30 falls back to its end at 15.
        QTest::newRow("Clean Up, a shorter line") << true << false << 3 << 30 << 3 << 15;
        QTest::newRow("Clean Up, past the last line") << true << false << 55 << 2 << 45 << 0;
    }

    void reDoAndCleanUpKeepTheCaretOnItsLine() {
        QFETCH(bool, cleanUp);
        QFETCH(bool, breakARowAbove);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, rowAfter);
        QFETCH(int, columnAfter);
        std::vector<testing::TestRecord> records;
        std::string lyrics;
        for (int line = 1; line <= 60; ++line) {
            const std::string number = (line < 10 ? "0" : "") + std::to_string(line);
            if (line % 4 == 0) {
                lyrics += "not sung, and long enough to be cut\r\n";
            } else {
                // The two-digit number begins the line and is the record's text too, so record and
                // line match one to one.
                records.push_back({double(line), number});
                lyrics += number + " la\r\n";
            }
        }
        OpenThroughDialog(Song("long", records, lyrics));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        QTextCursor cursor(text->document());
        if (breakARowAbove) {  // after "[00:06.00]06"
            cursor.setPosition(text->document()->findBlockByNumber(5).position() + 12);
            cursor.insertText(QString(QChar::LineSeparator));
        }
        // Taken after the row above may have been broken, since the inserted character moves every
        // later position by one.
        const int rowStart = text->document()->findBlockByNumber(row).position();
        if (!cleanUp) {  // untag the caret's line, so Re-Do has something to change
            cursor.setPosition(rowStart);
            cursor.setPosition(rowStart + 10, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        cursor.setPosition(rowStart + column);
        text->setTextCursor(cursor);
        text->ensureCursorVisible();
        const int scrolled = text->verticalScrollBar()->value();
        // The rows far down must have scrolled the box, or the check that the view stays would
        // prove nothing. Row 3 can be seen without scrolling.
        QVERIFY(scrolled > 0 || row < 10);

        if (cleanUp) {
            QVERIFY(testing::DriveModals(
                [this] { Control<QPushButton>("Command5")->click(); }, {[](QWidget& dialog) {
                    dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                }}));
        } else {
            Control<QPushButton>("Command2")->click();
            QVERIFY(messages_->shown.empty());
            // The view stays where it was.
            QCOMPARE(text->verticalScrollBar()->value(), scrolled);
        }
        QCOMPARE(text->textCursor().blockNumber(), rowAfter);
        QCOMPARE(text->textCursor().positionInBlock(), columnAfter);
        QVERIFY(!text->textCursor().hasSelection());
        QVERIFY(text->viewport()->rect().contains(text->cursorRect()));
    }

    void tabLeavesTheTextBoxAndCtrlTabTypesATab() {
        OpenThroughDialog(GoodSong());
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        const QString before = text->toPlainText();
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Tab);
        // Tab moves the focus on and leaves no character in the text.
        QCOMPARE(text->toPlainText(), before);
        QTRY_COMPARE(QApplication::focusWidget(), Control<QListView>("List1"));
        QTest::keyClick(window_, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), text);
        text->moveCursor(QTextCursor::Start);
        QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(text->toPlainText(), QLatin1Char('\t') + before);
        // The buttons come in the order they are laid out.
        Control<QPushButton>("Command1")->setFocus();
        QStringList order;
        // Each press goes to whichever control has the focus at that moment, so the six names
        // trace the order itself.
        for (int k = 0; k < 6; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // Clean Up, Command5, comes right after Re-Do: the order follows the layout and not the
        // numbers in the names.
        QCOMPARE(order,
                 (QStringList{"Command2", "Command5", "Command3", "Command4", "Text1", "List1"}));
    }

    // Clean Up and Re-Do replace the whole text as one step of the text box's
    // undo history: one Ctrl+Z gives back the text exactly as it was.
    void oneUndoTakesBackAWholeTextOperation() {
        // Clean Up by removal, Clean Up by adding empty lines, and Re-Do.
        const std::function<void()> operations[] = {
            [this] {
                QVERIFY(testing::DriveModals(
                    [this] { Control<QPushButton>("Command5")->click(); }, {[](QWidget& dialog) {
                        dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                    }}));
            },
            [this] {
                QVERIFY(testing::DriveModals(
                    [this] { Control<QPushButton>("Command5")->click(); }, {[](QWidget& dialog) {
                        dialog.findChild<QRadioButton*>(QStringLiteral("opt(1)"))->click();
                        // Half a second with no slack is short enough for the 2 seconds between
                        // the song's two tags, so an empty line is sure to be added.
                        dialog.findChild<QLineEdit*>(QStringLiteral("txtSec1"))->setText("0.5");
                        dialog.findChild<QLineEdit*>(QStringLiteral("txtSec2"))->setText("0");
                        dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                    }}));
            },
            [this] { Control<QPushButton>("Command2")->click(); },
        };
        for (const auto& operation : operations) {
            // The first line holds a lone LF, shown as a mark, so the undo has to bring back the
            // mark as well as the words.
            OpenThroughDialog(Song("odd", {{1, "Aa"}, {3, "Cc"}}, "Aa\nx\r\nBb\r\nCc\r\n"));
            QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
            // Untag the first line by hand, so Re-Do has something to change.
            QTextCursor cursor(text->document());
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 10);
            cursor.removeSelectedText();
            // The text as the box holds it now, with the hand edit in it.
            const std::u16string before = window_->CurrentText();
            operation();
            // The operation must have changed something. Otherwise the undo would take back the
            // hand edit, or a check that should fail would pass.
            QVERIFY(window_->CurrentText() != before);
            // One press, because the whole replacement has to be a single step.
            QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(window_->CurrentText(), before);
        }
    }

    // Edits never exported are not dropped without a word: opening another
    // song or closing the window asks first, either answer is honoured, and
    // an export counts as saving.
    void unexportedEditsAreNotDiscardedSilently() {
        const std::string first = GoodSong();
        OpenThroughDialog(first);
        window_->show();
        QVERIFY(messages_->asked.empty());  // nothing edited yet
        // Changes the text after the load, which is what makes it work that could be lost.
        Control<QPlainTextEdit>("Text1")->appendPlainText(QStringLiteral("typed by hand"));
        const std::u16string edited = window_->CurrentText();

        // From here the question is answered with a no, and the song, its path and the edit must
        // all stay.
        messages_->discardAnswer = false;
        OpenThroughDialog(Song("second", {{1, "Aa"}, {2, "Bb"}}, "Aa\r\nBb\r\n"));
        QCOMPARE(messages_->asked.size(), 1u);
        // The question names the song whose edits are at stake, not the one about to be opened.
        QVERIFY(messages_->asked[0].text.contains(QString::fromStdString(first)));
        QCOMPARE(window_->State().KasPath, first);
        QCOMPARE(window_->CurrentText(), edited);
        window_->close();
        QCOMPARE(messages_->asked.size(), 2u);
        // A close that is answered with a no leaves the window open.
        QVERIFY(window_->isVisible());

        messages_->discardAnswer = true;
        const std::string second = Song("third", {{1, "Aa"}, {2, "Bb"}}, "Aa\r\nBb\r\n");
        OpenThroughDialog(second);
        QCOMPARE(messages_->asked.size(), 3u);
        QCOMPARE(window_->State().KasPath, second);

        // Exported: nothing to ask before closing.
        Control<QPlainTextEdit>("Text1")->appendPlainText(QStringLiteral("more"));
        // The export writes the edit to a file, so there is nothing left to lose.
        dialogs_->nextAnswer = folder_->PathOf("saved.lrc");
        Control<QPushButton>("Command3")->click();
        QVERIFY(messages_->shown.empty());
        window_->close();
        QVERIFY(!window_->isVisible());
        // Still three questions: the close after the export did not ask.
        QCOMPARE(messages_->asked.size(), 3u);
    }

    // The real question box: its Discard button answers Alt+D, and Escape
    // and Enter keep the work.
    void theDiscardQuestionAnswersItsKeys() {
        for (const Qt::Key key : {Qt::Key_D, Qt::Key_Escape, Qt::Key_Return}) {
            QtMessageBoxes boxes;
            // Starts as the opposite of what the key should give, so the test passes only if
            // Confirm sets it: false for D, true for Escape and Enter.
            bool answer = key != Qt::Key_D;
            const bool driven = testing::DriveModals(
                [&] {
                    answer = boxes.Confirm(nullptr, QStringLiteral("Cantrel"),
                                           QStringLiteral("Discard?"));
                },
                {[key](QWidget& box) {
                    if (key != Qt::Key_D) {
                        QTest::keyClick(&box, key);
                        return;
                    }
                    // A mnemonic answers only in the active window, which the
                    // test cannot count on everywhere: its key is checked,
                    // and its button pressed.
                    for (QPushButton* button : box.findChildren<QPushButton*>()) {
                        // The button is found by its Alt+D letter, so the same search proves that
                        // the letter is there.
                        if (QKeySequence::mnemonic(button->text()) ==
                            QKeySequence(Qt::AltModifier | Qt::Key_D)) {
                            button->click();
                        }
                    }
                }});
            QVERIFY(driven);
            QCOMPARE(answer, key == Qt::Key_D);
        }
    }

    // Text typed before any song is open is work too: closing the window or
    // opening a song asks before it goes.
    void textTypedBeforeAnySongIsNotDiscardedSilently() {
        window_->show();
        // The window is closed with an empty text box, which must go through without a question;
        // it is then shown again for the rest of the test.
        window_->close();  // nothing typed: nothing to ask
        QVERIFY(messages_->asked.empty());
        window_->show();
        QTest::keyClicks(Control<QPlainTextEdit>("Text1"), QStringLiteral("my own words"));
        const QString question = QStringLiteral(
            "The text box holds text that was not exported as LRC or SNC.\n\n"
            "Discard it?");

        messages_->discardAnswer = false;
        window_->close();
        QVERIFY(window_->isVisible());
        OpenThroughDialog(GoodSong());
        // The refused open has left the window without a song, and the typed words are untouched.
        QCOMPARE(window_->State().KasPath, std::string());
        QCOMPARE(window_->CurrentText(), u"my own words");
        QCOMPARE(messages_->asked.size(), 2u);
        // With no song open the question names no file, so both askings use the same fixed
        // sentence.
        QCOMPARE(messages_->asked[0].text, question);
        QCOMPARE(messages_->asked[1].text, question);

        messages_->discardAnswer = true;
        const std::string song = GoodSong();
        OpenThroughDialog(song);
        QCOMPARE(messages_->asked.size(), 3u);
        QCOMPARE(window_->State().KasPath, song);
    }

    void onlyAKaraokeFileIsTakenFromADrop() {
        OpenThroughDialog(GoodSong());
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        const QString before = text->toPlainText();
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder_->PathOf("good.txt")))});
        QMimeData words;
        words.setText(QStringLiteral("text from another program"));
        // The first is a file of another kind, the second plain text, which a text box would
        // accept if left to itself.
        for (QMimeData* data : {&file, &words}) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(text->viewport(), &enter);
            QVERIFY(!enter.isAccepted());
            // Sent although the offer was refused: even a drop that arrives anyway must not reach
            // the text.
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(text->viewport(), &drop);
            QCOMPARE(text->toPlainText(), before);
        }
    }

    // Through cut, copy, paste and a drag within the box a mark stays the
    // character it stands for, and the export keeps the file's byte.
    void aMarkSurvivesTheClipboardAndADrag_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("exported");
        const QByteArray one = "[00:01.00]Aa one\r\n";
        const QByteArray two = "[00:02.00]Bb two\r\n";
        // Without its line end, since SelectRow leaves that out of the selection.
        const QByteArray three = "[00:03.00]Cc\nthree \xC3\xA9";
        // Cutting leaves the row empty but keeps its line end, so pasting into it gives back the
        // file's own bytes.
        QTest::newRow("cut and paste back") << "cut" << one + two + three + "\r\n";
        // The copy lands after the last line end, which is why the export ends without one.
        QTest::newRow("copy and paste at the end") << "copy" << one + two + three + "\r\n" + three;
        // The dragged row brings no line end, so it runs straight into the first line. The empty
        // row it left behind gives the extra CR LF at the end.
        QTest::newRow("drag to the start") << "drag" << three + one + two + "\r\n";
    }

    void aMarkSurvivesTheClipboardAndADrag() {
        QFETCH(QString, how);
        QFETCH(QByteArray, exported);
        QPlainTextEdit* text = OpenSongWithALoneLineFeed();
        SelectRow(*text, 2);
        if (how == "drag") {
            // What a drag within the box does: the selection's data is taken
            // at the start, the selection goes and the data is dropped.
            auto* editor = qobject_cast<LyricsEditor*>(text);
            QVERIFY(editor != nullptr);
            // Taken before the selection is removed, as there would be nothing to take afterwards.
            // The caller owns the data, hence the unique_ptr.
            std::unique_ptr<QMimeData> dragged(editor->createMimeDataFromSelection());
            QVERIFY(editor->canInsertFromMimeData(dragged.get()));
            QTextCursor cursor = text->textCursor();
            cursor.removeSelectedText();
            cursor.movePosition(QTextCursor::Start);
            text->setTextCursor(cursor);
            editor->insertFromMimeData(dragged.get());
        } else {
            text->setFocus();
            QTest::keyClick(text, how == "cut" ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
            if (how == "copy") {
                // Moving the caret also drops the selection, which the paste would otherwise
                // replace.
                text->moveCursor(QTextCursor::End);
            }
            QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        }
        // Compared as exported bytes, where a mark that had become an ordinary arrow would show as
        // three UTF-8 bytes instead of an LF.
        QCOMPARE(QByteArray::fromStdString(ExportedLrc()), exported);
        if (how != "drag") {
            // Other programs get the line as the file holds it.
            const QMimeData* clipboard = QApplication::clipboard()->mimeData();
            QVERIFY(clipboard != nullptr);
            QCOMPARE(clipboard->text(), QStringLiteral("[00:03.00]Cc\nthree \u00E9"));
            // The clipboard also carries a format of the editor's own beside the plain text.
            QVERIFY(clipboard->hasFormat(QString::fromLatin1(kLyricsMimeType)));
        }
    }

    // Text from another program comes in with its line ends read as the
    // loader reads a file's; a lone LF among CR LF ends, and a NUL, become
    // marks, and none of the text takes a mark's format.
    void textPastedFromElsewhereReadsAsALoadedFile_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("current");
        // There is no CR LF in this text, so its LF is a line end. The arrow in it is a character
        // like others and must come back as an arrow.
        QTest::newRow("LF line ends")
            << QStringLiteral("Xx\nYy \u2193") << QStringLiteral("Xx\nYy \u2193")
            << QStringLiteral("Xx\r\nYy \u2193");
        // The length of 11 is given because the text holds a NUL. The CR LF is its line end, so
        // the LF between "Yy" and "Zz" becomes a mark.
        QTest::newRow("CR LF line ends, a lone LF and a NUL")
            << QString::fromStdU16String(std::u16string(u"Xx\r\nYy\nZz\0!", 11))
            << QStringLiteral("Xx\nYy\u2193Zz\u2205!")
            << QString::fromStdU16String(std::u16string(u"Xx\r\nYy\nZz\0!", 11));
        // A CR by itself ends a line too, and reads back as CR LF.
        QTest::newRow("a lone CR")
            << QStringLiteral("Xx\rYy") << QStringLiteral("Xx\nYy") << QStringLiteral("Xx\r\nYy");
    }

    void textPastedFromElsewhereReadsAsALoadedFile() {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, current);
        QPlainTextEdit* text = OpenSongWithALoneLineFeed();
        auto* data = new QMimeData;
        data->setText(pasted);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        // Pasted right after the mark, where typing once took its format.
        QTextCursor cursor(text->document()->findBlockByNumber(2));
        // 12 characters of "[00:03.00]Cc" and the mark itself put the caret right behind the mark.
        cursor.setPosition(cursor.position() + 13);
        text->setTextCursor(cursor);
        QVERIFY(text->document()->characterAt(cursor.position() - 1) == QChar(0x2193));
        text->setFocus();
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        // The first pasted row joins on to the mark; later rows, if there are some, stand below
        // it.
        QCOMPARE(text->document()->findBlockByNumber(2).text(),
                 QStringLiteral("[00:03.00]Cc\u2193") + shown.section(u'\n', 0, 0));
        QVERIFY(text->toPlainText().contains(shown));
        // In the window's text the mark is an LF again, followed by the pasted text and the rest
        // of the old row.
        const QString wanted =
            QStringLiteral("[00:03.00]Cc\n") + current + QStringLiteral("three \u00E9");
        QVERIFY2(QString::fromStdU16String(window_->CurrentText()).contains(wanted),
                 qPrintable(QString::fromStdU16String(window_->CurrentText())));
    }

    // A ↓ typed next to a mark, or over one, is the arrow; only the loader
    // and the clipboard make marks.
    void typedTextNeverTakesAMarksFormat_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("line");
        // In these lines the \n is the mark as the window's text gives it, and the arrow is the
        // character just typed.
        QTest::newRow("right after the mark") << "after"
                                              << "[00:03.00]Cc\n\u2193three \u00E9";
        // The typed arrow has replaced the mark, so no LF is left in the line.
        QTest::newRow("over the selected mark") << "over"
                                                << "[00:03.00]Cc\u2193three \u00E9";
        QTest::newRow("on a new row after the mark") << "enter"
                                                     << "[00:03.00]Cc\n\r\n\u2193three \u00E9";
        // The row is split in front of the mark. The arrow typed there comes first in the new row
        // and the mark follows it.
        QTest::newRow("at the start of a row that starts with a mark")
            << "start"
            << "[00:03.00]Cc\r\n\u2193\nthree \u00E9";
    }

    void typedTextNeverTakesAMarksFormat() {
        QFETCH(QString, where);
        QFETCH(QString, line);
        QPlainTextEdit* text = OpenSongWithALoneLineFeed();
        const std::u16string loaded = window_->CurrentText();
        // The position in front of the mark, behind the 12 characters of "[00:03.00]Cc".
        const int mark = text->document()->findBlockByNumber(2).position() + 12;
        QTextCursor cursor(text->document());
        cursor.setPosition(where == "over" ? mark : mark + 1);
        if (where == "over") {
            cursor.setPosition(mark + 1, QTextCursor::KeepAnchor);
        }
        text->setTextCursor(cursor);
        text->setFocus();
        if (where == "enter") {
            QTest::keyClick(text, Qt::Key_Return);
        } else if (where == "start") {
            // The row is split before the mark, so that the mark starts one.
            text->moveCursor(QTextCursor::Left);
            // Afterwards the caret stands at the start of the new row, directly in front of the
            // mark.
            QTest::keyClick(text, Qt::Key_Return);
        }
        // The text of the key event is given outright, as the arrow is not a character that a
        // plain key click types.
        QTest::sendKeyEvent(QTest::Click, text, Qt::Key(0x2193), QStringLiteral("\u2193"),
                            Qt::NoModifier);
        const QString current = QString::fromStdU16String(window_->CurrentText());
        QVERIFY2(current.contains(line + QStringLiteral("\r\n")), qPrintable(current));
        // Undone, the typing gives the mark back as it was.
        while (text->document()->isUndoAvailable()) {
            QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        }
        // With every step undone the text is as it was loaded, so the load itself cannot be undone
        // into an empty box.
        QCOMPARE(window_->CurrentText(), loaded);
    }

    void textWithLoneLineEndsSurvivesTheTextBox() {
        // A lone LF inside a line (where the file holds CR LF too) and a NUL
        // show as marks the default fonts have; the same characters written
        // in the lyrics stay what they are, and the text comes back byte for
        // byte.
        std::string kas = Song("lf", {{1, "Aa"}},
                               std::string("Aa\nBb\r\nCc\rDd \xE2\x86\x93\xE2\x88\x85\0!\r\n", 22));
        OpenThroughDialog(kas);
        QPlainTextEdit* text = Control<QPlainTextEdit>("Text1");
        // The lone CR after "Cc" counts as a line end. The arrow and the first ∅ of the last row
        // stand in the lyrics as written, while the second ∅ is the mark for the NUL.
        QCOMPARE(text->toPlainText(),
                 QStringLiteral("[00:01.00]Aa\u2193Bb\nCc\nDd \u2193\u2205\u2205!\n"));
        for (QChar mark : {QChar(0x2193), QChar(0x2205)}) {
            // A character missing from the font would be drawn as a substitute or an empty frame.
            QVERIFY(text->fontMetrics().inFont(mark));
        }
        text->moveCursor(QTextCursor::End);
        // An edit followed by Re-Do makes the window read its text back out of the box, marks
        // included.
        QTest::keyClicks(text, "Ee");
        Control<QPushButton>("Command2")->click();
        // The marks are an LF and a NUL again, and the written arrow and ∅ are unchanged. The
        // length of 32 is needed for the text to reach past the NUL.
        QCOMPARE(window_->State().LyricsText,
                 std::u16string(u"[00:01.00]Aa\nBb\r\nCc\r\nDd \u2193\u2205\0!\r\nEe", 32));
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::FrmMainTest)
#include "frm_main_test.moc"
