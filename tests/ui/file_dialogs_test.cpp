#include <QFileDialog>
#include <QRegularExpression>
#include <QtTest>

#include "platform/file_dialogs.h"
#include "ui/qt_file_dialogs.h"
#include "ui_fakes.h"

namespace cantrel {

using namespace std::string_literals;

class FileDialogsTest : public QObject {
    Q_OBJECT

  private:
    struct OpenCall {
        std::string fileName = "song.KAS";
        bool mustExist = false;
        bool multiSelect = false;
        bool readOnly = false;
        bool hideReadOnly = false;
        std::int32_t flags = 0;
        WindowHandle owner = kNoOwner;
    };

    static OpenFileName Open(testing::ScriptedFileDialogs& dialogs, OpenCall call,
                             bool* result = nullptr, std::string* fileName = nullptr) {
        std::string title;
        std::string filter = "Karaoke Files (*.KAS)|*.KAS";
        std::int32_t index = 1;
        bool ok = ShowOpen(call.fileName, title, call.mustExist, call.multiSelect, call.readOnly,
                           call.hideReadOnly, filter, index, "/init", "Pick", "KAS", call.owner,
                           call.flags, dialogs);
        if (result != nullptr) {
            *result = ok;
        }
        if (fileName != nullptr) {
            *fileName = call.fileName;
        }
        return dialogs.opened.back();
    }

  private slots:
    void openFlagsFollowTheOptions_data() {
        QTest::addColumn<bool>("mustExist");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("hideReadOnly");
        QTest::addColumn<int>("callerFlags");
        QTest::addColumn<uint>("expected");
        QTest::newRow("none") << false << false << false << false << 0 << uint(OFN_EXPLORER);
        QTest::newRow("main window's open")
            << true << false << false << true << 0
            << uint(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
        QTest::newRow("all") << true << true << true << true << 0
                             << uint(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT |
                                     OFN_READONLY | OFN_HIDEREADONLY);
        QTest::newRow("hook and template dropped")
            << false << false << false << false << int(0x8 | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)
            << uint(OFN_EXPLORER | 0x8);
    }

    void openFlagsFollowTheOptions() {
        QFETCH(bool, mustExist);
        QFETCH(bool, multiSelect);
        QFETCH(bool, readOnly);
        QFETCH(bool, hideReadOnly);
        QFETCH(int, callerFlags);
        QFETCH(uint, expected);
        testing::ScriptedFileDialogs dialogs;
        OpenFileName record = Open(dialogs, {"song.KAS", mustExist, multiSelect, readOnly,
                                             hideReadOnly, callerFlags, kNoOwner});
        QCOMPARE(record.Flags, expected);
        QCOMPARE(record.nMaxFile, multiSelect ? 8192u : 260u);
        QCOMPARE(record.lpstrFile.size(), std::size_t(record.nMaxFile));
        QCOMPARE(record.nMaxFileTitle, record.nMaxFile);
    }

    void theRecordCarriesEverythingElse() {
        testing::ScriptedFileDialogs dialogs;
        OpenCall call;
        call.fileName = "/music/song.KAS";
        OpenFileName record = Open(dialogs, call);
        QCOMPARE(record.lStructSize, 76u);
        QCOMPARE(record.hwndOwner, WindowHandle(0));  // -1 means no owner
        QCOMPARE(record.lpstrFilter, "Karaoke Files (*.KAS)\0*.KAS\0\0"s);
        QCOMPARE(record.nFilterIndex, 1u);
        QCOMPARE(record.lpstrInitialDir, std::string("/init"));
        QCOMPARE(record.lpstrTitle, std::string("Pick"));
        QCOMPARE(record.lpstrDefExt, std::string("KAS"));
        QCOMPARE(record.lpstrFile.substr(0, 16), "/music/song.KAS\0"s);

        call.owner = 42;
        QCOMPARE(Open(dialogs, call).hwndOwner, WindowHandle(42));
        // A name that cannot fit the buffer is not offered cut short.
        call.fileName = std::string(300, 'x');
        QCOMPARE(Open(dialogs, call).lpstrFile, std::string(260, '\0'));
    }

    void saveSetsItsOwnFlagsAndColonsSeparateToo() {
        testing::ScriptedFileDialogs dialogs;
        std::string fileName = "/music/song.lrc";
        std::string title;
        std::string filter = "LRC Files (*.LRC)|*.LRC|Odd:*.X";
        std::int32_t index = 2;
        std::int32_t flags = OFN_ENABLEHOOK;
        QVERIFY(!ShowSave(fileName, title, true, filter, index, "", "Save As...", "LRC", kNoOwner,
                          flags, dialogs));
        const OpenFileName& record = dialogs.saved.back();
        QCOMPARE(record.Flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        QCOMPARE(record.lpstrFilter, "LRC Files (*.LRC)\0*.LRC\0Odd\0*.X\0\0"s);
        QCOMPARE(record.nFilterIndex, 2u);
        // Cancelling empties the name, even though it held a path.
        QCOMPARE(fileName, std::string());

        QVERIFY(!ShowSave(fileName, title, false, filter, index, "", "", "LRC", kNoOwner, flags,
                          dialogs));
        QCOMPARE(dialogs.saved.back().Flags, OFN_HIDEREADONLY);
    }

    void theAnswerIsTheBufferUpToItsFirstNul() {
        testing::ScriptedFileDialogs dialogs;
        bool ok = false;
        std::string fileName;
        dialogs.nextAnswer = "/music/chosen.KAS";
        Open(dialogs, {}, &ok, &fileName);
        QVERIFY(ok);
        QCOMPARE(fileName, std::string("/music/chosen.KAS"));

        // Several files: the folder and the names stay NUL separated.
        dialogs.nextAnswer = "/music\0a.KAS\0b.KAS\0"s;
        OpenCall multi;
        multi.multiSelect = true;
        Open(dialogs, multi, &ok, &fileName);
        QCOMPARE(fileName, "/music\0a.KAS\0b.KAS"s);

        Open(dialogs, {}, &ok, &fileName);
        QVERIFY(!ok);
        QCOMPARE(fileName, std::string());
    }

    void qtFiltersMatchWithoutRegardToCase() {
        QStringList filters =
            NameFiltersFromRecord("Karaoke Files (*.KAS)\0*.KAS;*.k2\0All\0*\0\0"s);
        QCOMPARE(filters,
                 (QStringList{"Karaoke Files (*.KAS) (*.[kK][aA][sS] *.[kK]2)", "All (*)"}));
        QRegularExpression pattern(
            QRegularExpression::wildcardToRegularExpression(QStringLiteral("*.[kK][aA][sS]")));
        QVERIFY(pattern.match(QStringLiteral("song.kas")).hasMatch());
        QVERIFY(pattern.match(QStringLiteral("SONG.KAS")).hasMatch());
        QVERIFY(!pattern.match(QStringLiteral("song.txt")).hasMatch());

        QCOMPARE(SelectedFilterIndex(filters, QStringLiteral("All")), 1);
        QCOMPARE(SelectedFilterIndex(filters, QStringLiteral("Karaoke Files (*.KAS)")), 0);
        QCOMPARE(SelectedFilterIndex(filters, filters[1]), 1);
    }

    void qtDialogIsSetUpFromTheRecord() {
        const QString folder = QDir::tempPath();
        OpenFileName record;
        record.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
        record.lpstrFilter = "Karaoke Files (*.KAS)\0*.KAS\0\0"s;
        record.nFilterIndex = 1;
        record.lpstrFile = (folder + QStringLiteral("/song.KAS")).toStdString();
        record.lpstrFile.resize(260, '\0');
        record.nMaxFile = 260;
        record.lpstrInitialDir = "/somewhere/else";
        record.lpstrDefExt = "KAS";
        {
            QFileDialog dialog;
            ConfigureFileDialog(dialog, record, false);
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("KAS"));
            // The patterns stay behind the description the user reads.
            QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Karaoke Files (*.KAS)"));
        }
        // A bare name opens in the initial folder; the save dialog asks before
        // overwriting only when told to.
        record.lpstrFile = std::string("song.lrc");
        record.lpstrFile.resize(260, '\0');
        record.lpstrInitialDir = folder.toStdString();
        record.lpstrTitle = "Save As...";
        record.Flags = OFN_HIDEREADONLY;
        QFileDialog dialog;
        ConfigureFileDialog(dialog, record, true);
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save As..."));
        QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        record.Flags |= OFN_OVERWRITEPROMPT;
        ConfigureFileDialog(dialog, record, true);
        QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    }

    void qtAnswersAreWrittenIntoTheRecord() {
        OpenFileName record;
        record.nMaxFile = record.nMaxFileTitle = 260;
        record.lpstrFile.assign(260, 'x');
        record.lpstrFileTitle.assign(260, 'x');
        QVERIFY(WriteDialogAnswer(record, {QStringLiteral("/music/song.lrc")}, 0));
        QCOMPARE(record.lpstrFile.substr(0, 16), "/music/song.lrc\0"s);
        QCOMPARE(record.lpstrFileTitle.substr(0, 9), "song.lrc\0"s);
        QCOMPARE(int(record.nFileOffset), 7);
        QCOMPARE(int(record.nFileExtension), 12);
        QCOMPARE(record.nFilterIndex, 1u);
        // Too long for the buffer: refused, buffer untouched.
        const std::string before = record.lpstrFile;
        QVERIFY(
            !WriteDialogAnswer(record, {QStringLiteral("/") + QString(300, QLatin1Char('y'))}, 0));
        QCOMPARE(record.lpstrFile, before);
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::FileDialogsTest)
#include "file_dialogs_test.moc"
