#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "deep_paths.h"
#include "modal_driver.h"
#include "platform/file_dialogs.h"
#include "support/temp_folder.h"
#include "ui/qt_file_dialogs.h"
#include "ui_fakes.h"

namespace cantrel {

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot
// named before the suffix, which then runs once for each row and reads it with QFETCH.
class FileDialogsTest : public QObject {
    Q_OBJECT

  private:
    // The whole request in one line, so a failed comparison shows every field.
    static QString Describe(const FileDialogRequest& r) {
        // The flags add a word when set and nothing when clear, so a comparison also catches a
        // flag that should be off. The strings go in through one arg() call, which replaces its
        // markers in a single pass: a path holding "%3" is not taken for a marker.
        return QStringLiteral(
                   "owner=%1 title='%2' filter='%3|%4' ext='%5' name='%6' folder='%7'%8%9")
            .arg(r.owner)
            .arg(QString::fromStdString(r.title), QString::fromStdString(r.filter.description),
                 QString::fromStdString(r.filter.pattern),
                 QString::fromStdString(r.defaultExtension), QString::fromStdString(r.fileName),
                 QString::fromStdString(r.initialFolder),
                 r.fileMustExist ? QStringLiteral(" must-exist") : QString(),
                 r.promptOverwrite ? QStringLiteral(" ask-overwrite") : QString());
    }

  private slots:
    void showOpenAndShowSaveAskForWhatTheyName() {
        testing::ScriptedFileDialogs dialogs;
        // Names of any length are offered whole.
        const std::string longName = "/music/" + std::string(300, 'x') + ".KAS";
        // The name is 7 + 300 + 4 = 311 characters long, and the request must carry it uncut.
        ShowOpen(longName, {"Karaoke Files (*.KAS)", "*.KAS"}, "/init", "KAS", 42, dialogs);
        QCOMPARE(dialogs.opened.size(), 1u);
        QCOMPARE(Describe(dialogs.opened[0]),
                 QStringLiteral("owner=42 title='' filter='Karaoke Files (*.KAS)|*.KAS' "
                                "ext='KAS' name='/music/") +
                     QString(300, QLatin1Char('x')) +
                     QStringLiteral(".KAS' folder='/init' must-exist"));

        // ShowSave takes no initial folder, so the request is expected with an empty one, and
        // kNoOwner shows as 0.
        ShowSave("/music/song.lrc", {"LRC Files (*.LRC)", "*.LRC"}, "Save As...", "LRC", kNoOwner,
                 dialogs);
        QCOMPARE(dialogs.saved.size(), 1u);
        QCOMPARE(Describe(dialogs.saved[0]),
                 QStringLiteral("owner=0 title='Save As...' filter='LRC Files (*.LRC)|*.LRC' "
                                "ext='LRC' name='/music/song.lrc' folder='' ask-overwrite"));
        // Still the one request ShowOpen made: saving must not ask the open dialog too.
        QCOMPARE(dialogs.opened.size(), 1u);
    }

    void theAnswerIsTheChosenPathOrNothing_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // 7 characters of folder and 400 of name make the 407 that the row's title speaks of.
        const QString longPath = QStringLiteral("/music/") + QString(400, QLatin1Char('y'));
        // Two kinds of dialog with four outcomes each make eight rows.
        for (bool save : {false, true}) {
            const char* kind = save ? "save: " : "open: ";
            // A cancel leaves the dialog without an answer, while the next row answers with an
            // empty string. Both expect an empty text, which the test reads as nothing chosen.
            QTest::addRow("%scancelled", kind) << save << false << QString() << QString();
            QTest::addRow("%san empty name", kind) << save << true << QString() << QString();
            QTest::addRow("%sa path", kind)
                << save << true << QStringLiteral("/music/a.KAS") << QStringLiteral("/music/a.KAS");
            QTest::addRow("%sa path of 407 characters", kind)
                << save << true << longPath << longPath;
        }
    }

    void theAnswerIsTheChosenPathOrNothing() {
        QFETCH(bool, save);
        QFETCH(bool, answers);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        testing::ScriptedFileDialogs dialogs;
        // Leaving nextAnswer unset is how the scripted dialog plays a cancel.
        if (answers) {
            dialogs.nextAnswer = answer.toStdString();
        }
        std::optional<std::string> chosen =
            save ? ShowSave("old.lrc", {"LRC Files (*.LRC)", "*.LRC"}, "", "LRC", kNoOwner, dialogs)
                 : ShowOpen("old.KAS", {"Karaoke Files (*.KAS)", "*.KAS"}, "", "KAS", kNoOwner,
                            dialogs);
        // Comparing optionals rather than strings makes a returned empty string fail where nullopt
        // is due.
        QCOMPARE(chosen, expected.isEmpty() ? std::nullopt
                                            : std::optional<std::string>(expected.toStdString()));
    }

    // Elsewhere than on Windows each letter of a pattern becomes a pair of both cases while digits
    // stay, so "*.k2" turns into "*.[kK]2". The semicolon between patterns becomes a blank.
    void qtFiltersMatchWithoutRegardToCase() {
        const QString filter = NameFilter({"Karaoke Files (*.KAS)", "*.KAS;*.k2"});
#ifdef _WIN32
        // The system's dialog matches without regard to case by itself. The
        // patterns are lower-cased, as the names the window proposes are:
        // Wine's save dialog adds the pattern's extension to a name whose
        // extension differs from it in case.
        QCOMPARE(filter, QStringLiteral("Karaoke Files (*.KAS) (*.kas *.k2)"));
        // The matching below tells case apart, so the lower-cased patterns of this branch would
        // miss "SONG.KAS".
        return;
#endif
        QCOMPARE(filter, QStringLiteral("Karaoke Files (*.KAS) (*.[kK][aA][sS] *.[kK]2)"));
        // The patterns the dialog applies are those of the last parentheses.
        const QString inside = filter.section(QLatin1Char('('), -1).chopped(1);
        // True when one of the patterns fits the whole name. The expression made from a wildcard
        // is anchored at both ends, which is why "song.kas.txt" does not pass for a *.kas file.
        auto shown = [&inside](const QString& name) {
            for (const QString& pattern : inside.split(QLatin1Char(' '))) {
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                        .match(name)
                        .hasMatch()) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(shown(QStringLiteral("song.kas")));
        QVERIFY(shown(QStringLiteral("SONG.KAS")));
        QVERIFY(shown(QStringLiteral("Song.K2")));
        QVERIFY(!shown(QStringLiteral("song.txt")));
        QVERIFY(!shown(QStringLiteral("song.kas.txt")));
    }

    void qtDialogIsSetUpFromTheRequest() {
        // The request names this folder in its file name and another as its initial folder; the
        // file name's has to win.
        const QString folder = QDir::tempPath();
        FileDialogRequest request;
        request.fileMustExist = true;
        request.filter = {"Karaoke Files (*.KAS)", "*.KAS"};
        request.fileName = (folder + QStringLiteral("/song.KAS")).toStdString();
        request.initialFolder = "/somewhere/else";
        request.defaultExtension = "KAS";
        {
            QFileDialog dialog;
            // Read before the dialog is configured: the request has no title, and an empty one
            // must leave the dialog's own in place.
            const QString systemTitle = dialog.windowTitle();
            ConfigureFileDialog(dialog, request, false);
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("KAS"));
            QCOMPARE(dialog.windowTitle(), systemTitle);
#ifdef _WIN32
            QCOMPARE(dialog.selectedNameFilter(), NameFilter(request.filter));
#else
            // The patterns stay behind the description the user reads.
            QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Karaoke Files (*.KAS)"));
#endif
        }
        // A bare name opens in the initial folder; the save dialog asks before
        // overwriting only when told to.
        request.fileName = "song.lrc";
        request.initialFolder = folder.toStdString();
        request.title = "Save As...";
        request.fileMustExist = false;
        // A fresh dialog, so that nothing set for opening carries over into the save checks.
        QFileDialog dialog;
        ConfigureFileDialog(dialog, request, true);
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save As..."));
        QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // The option is set on this dialog by now, so configuring it again has to clear it, not
        // just leave it alone.
        request.promptOverwrite = true;
        ConfigureFileDialog(dialog, request, true);
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    }

    // Qt's real dialog, driven as a user drives it: a path typed into the
    // file name box of a folder about 300 characters deep, then Enter.
    void qtDialogAnswersWhatIsTypedWhole_data() {
        // The rows hold %1 because the folder does not exist until the test runs and fills it in.
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");     // %1: the deep folder
        QTest::addColumn<int>("boxAnswer");     // the button pressed on a box on top, or 0
        QTest::addColumn<QString>("expected");  // empty: nothing chosen
        QTest::newRow("open an existing file") << false << "%1/song.KAS" << 0 << "%1/song.KAS";
        QTest::newRow("open a missing file: refused, then cancelled")
            << false << "%1/missing.KAS" << int(QMessageBox::Ok) << "";
        QTest::newRow("save a bare name: the extension is added")
            << true << "%1/new" << 0 << "%1/new.LRC";
        QTest::newRow("save over a file: asked, yes")
            << true << "%1/song.LRC" << int(QMessageBox::Yes) << "%1/song.LRC";
        QTest::newRow("save over a file: asked, no, then cancelled")
            << true << "%1/song.LRC" << int(QMessageBox::No) << "";
    }

    void qtDialogAnswersWhatIsTypedWhole() {
#ifdef _WIN32
        QSKIP("Windows shows the system's dialog; tests/windows/window_check.sh drives it");
#endif
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(int, boxAnswer);
        QFETCH(QString, expected);
        testing::TempFolder folder;
        const std::string kas = folder.Write(testing::DeepName(folder, 300, "song.KAS"), "x");
        // The checks below mean something only if the path really has the full 300 characters.
        QCOMPARE(kas.size(), 300u);
        folder.Write(testing::DeepName(folder, 300, "song.LRC"), "kept");
        // Everything before the last slash, which is the folder both files lie in.
        const QString deep = QString::fromStdString(kas).section(QLatin1Char('/'), 0, -2);
        typed = typed.arg(deep);
        expected = expected.arg(deep);

        QtFileDialogs dialogs;
        FileDialogRequest request;
        request.fileMustExist = !save;
        request.promptOverwrite = save;
        request.filter = save ? FileFilter{"LRC Files (*.LRC)", "*.LRC"}
                              : FileFilter{"Karaoke Files (*.KAS)", "*.KAS"};
        request.defaultExtension = save ? "LRC" : "KAS";
        std::optional<std::string> answer;
        // Set by the first step and used by the second, while the file dialog is still open
        // beneath the box. A QPointer turns null by itself if the dialog is deleted.
        QPointer<QFileDialog> fileDialog;
        // The steps are taken in the order the dialogs appear: the file dialog first, then the box
        // it may raise. A failed check inside a step returns from that step alone.
        std::vector<std::function<void(QWidget&)>> steps{[&](QWidget& shown) {
            fileDialog = qobject_cast<QFileDialog*>(&shown);
            QVERIFY(fileDialog != nullptr);
            auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        }};
        if (boxAnswer != 0) {
            steps.push_back([&](QWidget& shown) {
                auto* box = qobject_cast<QMessageBox*>(&shown);
                QVERIFY(box != nullptr);
                // Looked up by its standard role, so the step does not depend on the button's
                // wording or language.
                QAbstractButton* button =
                    box->button(static_cast<QMessageBox::StandardButton>(boxAnswer));
                QVERIFY(button != nullptr);
                button->click();
                // The zero timer puts the reject off until this click has returned and the box has
                // closed. With the dialog as its context, the call is dropped if the dialog is
                // gone.
                if (boxAnswer != QMessageBox::Yes) {
                    // The dialog stays open after a refusal; the user gives up.
                    QTimer::singleShot(0, fileDialog, &QDialog::reject);
                }
            });
        }
        QVERIFY(testing::DriveModals(
            [&] { answer = save ? dialogs.Save(request) : dialogs.Open(request); },
            std::move(steps)));
        // Both checks are needed: the first alone would let an empty string pass for nothing
        // chosen.
        QCOMPARE(QString::fromStdString(answer.value_or("")), expected);
        QCOMPARE(answer.has_value(), !expected.isEmpty());
        // Choosing a name writes nothing, not even after a Yes to overwriting.
        QCOMPARE(testing::ReadBytes(deep.toStdString() + "/song.LRC"), std::string("kept"));
    }
};

}  // namespace cantrel

// QTEST_MAIN supplies main() and the QApplication that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file rather than a header.
QTEST_MAIN(cantrel::FileDialogsTest)
#include "file_dialogs_test.moc"
