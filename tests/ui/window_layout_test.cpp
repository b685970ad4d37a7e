#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ui/frm_clean_up.h"
#include "ui/frm_main.h"
#include "ui/twips.h"
#include "window_rig.h"

namespace cantrel {

// Every control where the layout puts it (in twips, at 96 DPI 15 a pixel),
// and a picture of both windows on the example song for a person to look at.
class WindowLayoutTest : public QObject {
    Q_OBJECT

  private:
    struct Placement {
        const char* name;
        int left, top, width, height;
    };

    static void CheckPlacements(QWidget& window, const std::vector<Placement>& placements) {
        QCOMPARE(window.logicalDpiY(), 96);
        for (const Placement& p : placements) {
            QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(p.name));
            QVERIFY2(control != nullptr, p.name);
            QCOMPARE(control->geometry(),
                     QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        }
    }

    static void Save(QWidget& window, const char* name) {
        QDir().mkpath(QStringLiteral(CANTREL_SCREENSHOT_DIR));
        const QString path = QStringLiteral(CANTREL_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
        QVERIFY(window.grab().save(path));
        QVERIFY(QFileInfo(path).size() > 1000);
    }

  private slots:
    void mainWindowOnTheExampleSong() {
        testing::WindowRig rig;
        FrmMain& window = rig.window;
        window.Initialize();
        window.Load(CANTREL_EXAMPLES "/demo.KAS");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(rig.messages.shown.empty());

        QCOMPARE(window.size(), QSize(565, 444));  // 8475 x 6660 twips
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        CheckPlacements(window, {{"Command1", 60, 60, 1635, 435},
                                 {"Command2", 1740, 60, 1635, 435},
                                 {"Command5", 3420, 60, 1635, 435},
                                 {"Command3", 5100, 60, 1635, 435},
                                 {"Command4", 6780, 60, 1635, 435},
                                 {"lblLines", 120, 600, 1515, 255},
                                 {"lblMatch", 1740, 600, 1575, 255},
                                 {"lblMsg", 3420, 600, 1575, 255},
                                 {"lblAbout", 5100, 600, 1575, 255},
                                 {"lblNotFound", 6780, 660, 1695, 195},
                                 {"Text1", 60, 900, 6675, 5715},
                                 {"List1", 6780, 900, 1635, 5715}});

        // Fonts and colours of the table.
        auto* command = window.findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY(command->font().bold());
        QCOMPARE(command->font().pointSizeF(), 8.25);
        auto* lines = window.findChild<QLabel*>(QStringLiteral("lblLines"));
        QCOMPARE(lines->font().pointSizeF(), 9.75);
        QVERIFY(lines->font().bold());
        auto* about = window.findChild<QLabel*>(QStringLiteral("lblAbout"));
        QCOMPARE(about->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        QVERIFY(about->alignment() & Qt::AlignHCenter);
        auto* notFound = window.findChild<QLabel*>(QStringLiteral("lblNotFound"));
        QCOMPARE(notFound->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QCOMPARE(notFound->font().pointSizeF(), 8.25);
        Save(window, "main.png");

        std::u16string text = window.State().LyricsText;
        FrmCleanUp cleanUp(&window, text);
        cleanUp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cleanUp));
        QCOMPARE(cleanUp.size(), QSize(320, 89));  // 4800 x 1335 twips
        CheckPlacements(cleanUp, {{"opt(0)", 60, 120, 4695, 315},
                                  {"opt(1)", 60, 540, 4695, 315},
                                  {"txtSec1", 1920, 540, 375, 285},
                                  {"txtSec2", 4080, 540, 315, 285},
                                  {"cmdCancel", 2820, 960, 915, 315},
                                  {"Command1", 3840, 960, 915, 315}});
        // Centred on its owner.
        QCOMPARE(cleanUp.frameGeometry().center(), window.frameGeometry().center());
        Save(cleanUp, "cleanup.png");
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::WindowLayoutTest)
#include "window_layout_test.moc"
