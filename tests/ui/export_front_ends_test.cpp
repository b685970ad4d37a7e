// The window, the command line (lrc, snc) and the batch (convert) each write
// a song's exports through an entry point of their own, and build the bytes
// in one place: so each writes the same bytes for the same song, or refuses
// it with the same sentence and leaves no file. The window is driven through
// its buttons and dialogs, the command line and the batch through RunCli,
// as a user runs them; this test links all three, which only the window's
// tests can.
#include <stdlib.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "cli/in_process.h"
#include "support/kas_bytes.h"
#include "support/temp_folder.h"
#include "ui/frm_main.h"
#include "window_rig.h"

namespace cantrel {

class ExportFrontEndsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WindowRig> rig_;

    // Bytes as QtTest prints them when they differ.
    static QByteArray Bytes(const std::string& bytes) { return QByteArray::fromStdString(bytes); }
    static QByteArray BytesOf(const std::string& path) { return Bytes(testing::ReadBytes(path)); }

    void Click(const char* name) {
        rig_->window.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    // Two timings, for "Aa" and "Bb", and the lyrics beside them.
    std::string Song(const std::string& lyrics) {
        folder_->Write("song.txt", lyrics);
        return folder_->Write("song.KAS", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}));
    }

    void OpenInWindow(const std::string& kas) {
        rig_->dialogs.nextAnswer = kas;
        Click("Command1");
    }

    // Checks that the window (showing the song already), the command line and
    // the batch each write `bytes` as `format` ("lrc" or "snc") or, given a
    // `refusal`, that each says it in its own way and writes nothing. The
    // command line and the batch take `options` alike; the batch counts a
    // refused song under `outcome`.
    void CheckEveryFrontEnd(const std::string& kas, const std::string& format,
                            const std::string& bytes, const std::string& refusal,
                            const std::vector<std::string>& options = {},
                            const std::string& outcome = "write failed") {
        const bool refused = !refusal.empty();
        auto wrote = [&](const std::string& path) {
            return std::filesystem::exists(std::filesystem::symlink_status(path));
        };

        const std::string fromWindow = folder_->PathOf("window." + format);
        rig_->messages.shown.clear();
        rig_->dialogs.nextAnswer = fromWindow;
        Click(format == "lrc" ? "Command3" : "Command4");
        if (refused) {
            QCOMPARE(rig_->messages.shown.size(), 1u);
            QCOMPARE(rig_->messages.shown.back().text, QString::fromStdString(refusal));
            QVERIFY(rig_->messages.shown.back().icon == MessageBoxes::Icon::kCritical);
            QVERIFY2(!wrote(fromWindow), "the window wrote a refused export");
        } else {
            QCOMPARE(rig_->messages.shown.size(), 0u);
            QCOMPARE(BytesOf(fromWindow), Bytes(bytes));
        }

        const std::string fromCommandLine = folder_->PathOf("command-line." + format);
        std::vector<std::string> arguments = {format, kas, "-o", fromCommandLine};
        arguments.insert(arguments.end(), options.begin(), options.end());
        testing::ProgramRun run = testing::RunInProcess(arguments);
        if (refused) {
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(Bytes(run.err), Bytes("Error: " + refusal + "\n"));
            QVERIFY2(!wrote(fromCommandLine), "the command line wrote a refused export");
        } else {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(BytesOf(fromCommandLine), Bytes(bytes));
        }

        const std::string batchFolder = folder_->PathOf("batch-" + format);
        const std::string fromBatch = batchFolder + "/song." + format;
        arguments = {"convert", kas, "--" + format, "--out-dir", batchFolder};
        arguments.insert(arguments.end(), options.begin(), options.end());
        run = testing::RunInProcess(arguments);
        if (refused) {
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(Bytes(run.err),
                     Bytes("Failed:\n  " + kas + ": " + outcome + ": " + refusal + "\n"));
            QVERIFY2(!wrote(fromBatch), "the batch wrote a refused export");
        } else {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(BytesOf(fromBatch), Bytes(bytes));
        }
    }

  private slots:
    void init() {
        // The command line's code page, as the window's: windows-1252.
        qunsetenv("CANTREL_CODEPAGE");
        folder_ = std::make_unique<testing::TempFolder>();
        rig_ = std::make_unique<testing::WindowRig>();
    }

    void cleanup() {
        rig_.reset();
        folder_.reset();
    }

    // A song's lyrics, and what its LRC and SNC exports hold: their bytes, or
    // the sentence that refuses them.
    void everyFrontEndWritesTheSameBytes_data() {
        QTest::addColumn<QByteArray>("lyrics");
        QTest::addColumn<QByteArray>("lrc");
        QTest::addColumn<QString>("lrcRefusal");
        QTest::addColumn<QByteArray>("snc");
        QTest::addColumn<QString>("sncRefusal");
        const QByteArray start(
            "\xA2\xE2"
            "00000000\xA2\xD0\r\n \r\n");
        auto entry = [](const char* stamp, const QByteArray& words) {
            return QByteArray("\xA2\xE2") + stamp + "\xA2\xD0\r\n" + words + "\r\n";
        };
        QTest::newRow("a matched song with a line no timing found")
            << QByteArray("Aa one\r\nuntimed\r\nBb two\r\n")
            << QByteArray("[00:01.00]Aa one\r\nuntimed\r\n[00:02.00]Bb two\r\n") << QString()
            << start + entry("00000100", "Aa one") + entry("00000200", "Bb two") << QString();
        QTest::newRow("lyrics saved with LF line ends")
            << QByteArray("Aa one\nBb two\n")
            << QByteArray("[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n") << QString()
            << start + entry("00000100", "Aa one") + entry("00000200", "Bb two") << QString();
        // The window shows these bytes as other characters; its exports
        // write them back as they were.
        QTest::newRow("a lone LF and a NUL inside lines")
            << QByteArray("Aa\0one\r\nBb two\nstill two\r\n", 26)
            << QByteArray("[00:01.00]Aa\0one\r\n[00:02.00]Bb two\nstill two\r\n", 46) << QString()
            << start + entry("00000100", QByteArray("Aa\0one", 6)) +
                   entry("00000200", "Bb two\nstill two")
            << QString();
        QTest::newRow("lyrics in the code page")
            << QByteArray("Aa caf\xE9\r\nBb\r\n")
            << QByteArray("[00:01.00]Aa caf\xE9\r\n[00:02.00]Bb\r\n") << QString()
            << start + entry("00000100", "Aa caf\xE9") + entry("00000200", "Bb") << QString();
        QTest::newRow("lyrics in UTF-8")
            << QByteArray("Aa caf\xC3\xA9\r\nBb\r\n")
            << QByteArray("[00:01.00]Aa caf\xC3\xA9\r\n[00:02.00]Bb\r\n") << QString()
            << start + entry("00000100", "Aa caf\xC3\xA9") + entry("00000200", "Bb") << QString();
        // Lines after the last timing keep the tags they were written with.
        QTest::newRow("a time of three-digit minutes")
            << QByteArray("Aa one\r\nBb two\r\n[100:02.50]late\r\n")
            << QByteArray("[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[100:02.50]late\r\n")
            << QString()
            << start + entry("00000100", "Aa one") + entry("00000200", "Bb two") +
                   entry("01400250", "late")
            << QString();
        QTest::newRow("a time of 100 hours")
            << QByteArray("Aa one\r\nBb two\r\n[6000:00.00]later\r\n")
            << QByteArray("[00:01.00]Aa one\r\n[00:02.00]Bb two\r\n[6000:00.00]later\r\n")
            << QString() << QByteArray()
            << QString(
                   "Line 3 has a time of 100 hours or more, which SNC cannot hold. Nothing was "
                   "written.");
    }

    void everyFrontEndWritesTheSameBytes() {
        QFETCH(QByteArray, lyrics);
        QFETCH(QByteArray, lrc);
        QFETCH(QString, lrcRefusal);
        QFETCH(QByteArray, snc);
        QFETCH(QString, sncRefusal);
        const std::string kas = Song(lyrics.toStdString());
        OpenInWindow(kas);
        QCOMPARE(rig_->messages.shown.size(), 0u);
        CheckEveryFrontEnd(kas, "lrc", lrc.toStdString(), lrcRefusal.toStdString());
        if (QTest::currentTestFailed()) {
            return;
        }
        CheckEveryFrontEnd(kas, "snc", snc.toStdString(), sncRefusal.toStdString());
    }

    // A character the export's encoding lacks reaches each front end its own
    // way: typed into the window's text, whose song came in windows-1252; in
    // UTF-8 lyrics that the command line and the batch are told to write in
    // windows-1252. Each refuses both exports with the same sentence.
    void anUnencodableCharacterIsRefusedAlike() {
        OpenInWindow(Song("Aa one\r\nBb two\r\n"));
        QCOMPARE(rig_->messages.shown.size(), 0u);
        auto* text = rig_->window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfLine);
        text->setTextCursor(cursor);
        text->insertPlainText(QStringLiteral(" \u4E2D"));
        QCOMPARE(text->toPlainText(),
                 QStringLiteral("[00:01.00]Aa one \u4E2D\n[00:02.00]Bb two\n"));

        const std::string kas = Song("Aa one \xE4\xB8\xAD\r\nBb two\r\n");
        const std::string refusal =
            "Line 1 holds \"\xE4\xB8\xAD\" (U+4E2D), which windows-1252 cannot represent. Nothing "
            "was written.";
        for (const char* format : {"lrc", "snc"}) {
            CheckEveryFrontEnd(kas, format, "", refusal, {"--encoding", "windows-1252"},
                               "cannot encode");
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::ExportFrontEndsTest)
#include "export_front_ends_test.moc"
