// From the click on "Open Kas File ..." to the updated labels, on the
// example song: the time a user waits for the window. The clicks alternate
// between the example and a copy whose lyrics differ, so every click fills
// the text box anew, as a real open does.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "support/temp_folder.h"
#include "ui/frm_main.h"
#include "window_rig.h"

namespace cantrel {

class WindowBench : public QObject {
    Q_OBJECT

  private slots:
    void openTheExampleSong() {
        testing::WindowRig rig;
        FrmMain& window = rig.window;
        testing::ScriptedFileDialogs& dialogs = rig.dialogs;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* open = window.findChild<QPushButton*>(QStringLiteral("Command1"));
        auto* verdict = window.findChild<QLabel*>(QStringLiteral("lblMsg"));
        testing::TempFolder folder;
        const std::string copy =
            folder.Write("copy.KAS", testing::ReadBytes(CANTREL_EXAMPLES "/demo.KAS"));
        folder.Write("copy.txt",
                     testing::ReadBytes(CANTREL_EXAMPLES "/demo.txt") + "\r\nextra\r\n");
        const std::string songs[] = {copy, CANTREL_EXAMPLES "/demo.KAS"};
        int click = 0;
        QBENCHMARK {
            dialogs.nextAnswer = songs[click++ % 2];
            open->click();
        }
        QCOMPARE(verdict->text(), QStringLiteral("High Match"));
        QVERIFY(rig.messages.shown.empty());
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::WindowBench)
#include "window_bench.moc"
