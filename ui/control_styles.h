#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace cantrel {

// The windows are drawn in Tahoma where it is installed, else in the system's
// sans serif at the same size.
QFont WindowFont(double pointSize, bool bold);

// Sets a control's text colour (labels' fore colour).
void SetTextColor(QWidget& control, const QColor& color);

// A window of fixed size whose frame offers neither minimise nor maximise.
void MakeFixedToolWindow(QWidget& window, int clientWidthTwips, int clientHeightTwips,
                         bool toolWindow);

// Centres a window on its owner, or on the screen when it has none.
void CenterWindow(QWidget& window, const QWidget* owner);

// Waits (a second at most) for the window system to show a window just shown,
// and paints it: work that follows at once would leave it blank meanwhile.
void WaitUntilPainted(QWidget& window);

}  // namespace cantrel
