#include "ui/window_icon.h"

namespace cantrel {

QIcon WindowIcon() {
    // A drawing, not a picture: Qt's SVG plugin renders it sharp at whatever
    // size the title bar, the task bar or the window switcher asks for.
    return QIcon(QStringLiteral(":/cantrel.svg"));
}

}  // namespace cantrel
