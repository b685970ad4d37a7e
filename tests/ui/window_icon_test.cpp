#include <QImage>
#include <QPixmap>
#include <QtTest>

#include "ui/window_icon.h"

namespace cantrel {

// The window's icon is an SVG drawing: without Qt's SVG plugin it silently
// comes out empty, and the title bar shows a blank square.
class WindowIconTest : public QObject {
    Q_OBJECT

  private slots:
    void rendersAtTheSizesADesktopAsksFor() {
        const QIcon icon = WindowIcon();
        for (int size : {16, 48, 256}) {
            const QImage image = icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // The rounded plate fills the middle; its corners stay clear.
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 8)), 255);
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }
};

}  // namespace cantrel

QTEST_MAIN(cantrel::WindowIconTest)
#include "window_icon_test.moc"
