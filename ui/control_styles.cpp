/*
 * Gives the windows their shared look and handles how they come up: font, text colour, fixed
 * frame, position and first painting. The frame and size are set before a window is shown, since
 * changing window flags hides it, and centring relies on that size. Waiting for the paint makes
 * sense only after show.
 */
#include "ui/control_styles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "ui/twips.h"

namespace cantrel {

QFont WindowFont(double pointSize, bool bold) {
    // Looked up on the first call and kept for the whole run, so a QGuiApplication must exist by
    // then.
    static const QString family = [] {
        const QString tahoma = QStringLiteral("Tahoma");
        if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive)) {
            return tahoma;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void SetTextColor(QWidget& control, const QColor& color) {
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    control.setPalette(palette);
}

void MakeFixedToolWindow(QWidget& window, int clientWidthTwips, int clientHeightTwips,
                         bool toolWindow) {
    // CustomizeWindowHint drops the default frame buttons, leaving just the title and close button
    // named here.
    Qt::WindowFlags flags = (toolWindow ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
    const int dpi = window.logicalDpiY();
    // A twip is 1/1440 inch, so at 96 DPI 8475 twips make 565 pixels.
    window.setFixedSize(TwipsToPixels(clientWidthTwips, dpi),
                        TwipsToPixels(clientHeightTwips, dpi));
}

void CenterWindow(QWidget& window, const QWidget* owner) {
    QRect area;
    // A hidden owner counts as none.
    if (owner != nullptr && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

void WaitUntilPainted(QWidget& window) {
    // A new window is mapped a round trip to the window system later.
    QElapsedTimer waited;
    waited.start();
    const QWindow* handle = window.windowHandle();
    // Without a native window there is nothing to wait for, and the loop is skipped.
    while (handle != nullptr && !handle->isExposed() && waited.elapsed() < 1000) {
        // User input stays queued, so no click can start other work from inside this wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window.repaint();
}

}  // namespace cantrel
