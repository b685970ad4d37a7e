#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "support/kas_bytes.h"
#include "support/temp_folder.h"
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

    // The room a control's caption needs, in the font it is shown in.
    static int CaptionWidth(QWidget& control) {
        if (auto* label = qobject_cast<QLabel*>(&control)) {
            return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() +
                   2 * label->frameWidth();
        }
        if (auto* button = qobject_cast<QPushButton*>(&control)) {
            // The caption within the button's frame.
            const QString caption = QString(button->text()).remove(QLatin1Char('&'));
            return button->fontMetrics().horizontalAdvance(caption) +
                   2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        }
        if (auto* option = qobject_cast<QRadioButton*>(&control)) {
            // The caption after the round mark.
            QStyleOptionButton style;
            style.initFrom(option);
            style.text = option->text();
            const int textStart =
                option->style()
                    ->subElementRect(QStyle::SE_RadioButtonContents, &style, option)
                    .left();
            return textStart + option->fontMetrics().horizontalAdvance(option->text());
        }
        return 0;
    }

    // Each control where the layout puts it. Where its caption does not fit
    // there in the font at hand, it may grow, as far as the caption needs,
    // in its own row.
    static void CheckPlacements(QWidget& window, const std::vector<Placement>& placements) {
        QCOMPARE(window.logicalDpiY(), 96);
        for (const Placement& p : placements) {
            QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(p.name));
            QVERIFY2(control != nullptr, p.name);
            const QRect laidOut(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
            if (control->geometry() != laidOut) {
                QVERIFY2(CaptionWidth(*control) > laidOut.width(), p.name);
                QCOMPARE(control->y(), laidOut.y());
                QCOMPARE(control->height(), laidOut.height());
                QVERIFY2(control->width() <= CaptionWidth(*control) + 2, p.name);
            }
        }
    }

    // Every caption shows whole, and no two controls of the window overlap.
    static void CheckCaptionsFit(QWidget& window) {
        const QList<QWidget*> controls =
            window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* control : controls) {
            QVERIFY2(CaptionWidth(*control) <= control->width(), qPrintable(control->objectName()));
            QVERIFY2(window.rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
            for (QWidget* other : controls) {
                if (other != control && control->isVisible() && other->isVisible() &&
                    (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))) {
                    QVERIFY2(!control->geometry().intersects(other->geometry()),
                             qPrintable(control->objectName() + " and " + other->objectName()));
                }
            }
        }
    }

    static void Save(QWidget& window, const char* name) {
        QDir().mkpath(QStringLiteral(CANTREL_SCREENSHOT_DIR));
        const QString path = QStringLiteral(CANTREL_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
        QVERIFY(window.grab().save(path));
        QVERIFY(QFileInfo(path).size() > 1000);
    }

  private slots:
    // The labels' widest texts: before any song, and after an exact match.
    void everyCaptionShowsWholeBeforeAndAfterASong() {
        testing::WindowRig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QCOMPARE(rig.window.findChild<QLabel*>(QStringLiteral("lblMsg"))->text(),
                 QStringLiteral("No File Opened"));
        CheckCaptionsFit(rig.window);

        testing::TempFolder folder;
        folder.Write("exact.txt", "Aa\r\nBb\r\n");
        const std::string kas =
            folder.Write("exact.KAS", testing::KasBytes({{1, "Aa"}, {2, "Bb"}}));
        rig.window.Load(kas);
        QCOMPARE(rig.window.findChild<QLabel*>(QStringLiteral("lblMsg"))->text(),
                 QStringLiteral("Exact Match! :)"));
        CheckCaptionsFit(rig.window);
    }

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
        CheckCaptionsFit(window);
        Save(window, "main.png");

        std::u16string text = window.State().LyricsText;
        FrmCleanUp cleanUp(&window, text);
        cleanUp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cleanUp));
        // 4800 x 1335 twips, wider only as far as the sentence of the second
        // option needs in the font at hand; the buttons keep their place at
        // the right edge.
        QCOMPARE(cleanUp.height(), 89);
        QVERIFY(cleanUp.width() >= 320);
        const int growth = cleanUp.width() - 320;
        CheckPlacements(cleanUp, {{"opt(0)", 60, 120, 4695, 315}});
        for (auto [name, left] : {std::pair{"cmdCancel", 2820}, std::pair{"Command1", 3840}}) {
            QCOMPARE(cleanUp.findChild<QWidget*>(QString::fromLatin1(name))->geometry(),
                     QRect(left / 15 + growth, 64, 61, 21));
        }
        // The sentence reads from left to right, all in the option's row.
        int end = 0;
        for (const char* name : {"opt(1)", "txtSec1", "lblSlack", "txtSec2", "lblSeconds"}) {
            QWidget* piece = cleanUp.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(piece->x() >= end, name);
            QCOMPARE(piece->y(), 36);
            end = piece->x() + piece->width();
        }
        CheckCaptionsFit(cleanUp);
        // Centred on its owner.
        QCOMPARE(cleanUp.frameGeometry().center(), window.frameGeometry().center());
        Save(cleanUp, "cleanup.png");
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::WindowLayoutTest)
#include "window_layout_test.moc"
