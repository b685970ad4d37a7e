#include "ui/window_icon.h"

namespace cantrel {

QIcon WindowIcon() {
#ifdef _WIN32
    // Rendered from the same drawing when the program was built, at each
    // size Windows draws icons at: the title bar takes 16 or 24, the task
    // bar 32 or 48, the window switcher larger.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        icon.addFile(QStringLiteral(":/cantrel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
#else
    // A drawing, not a picture: Qt's SVG plugin renders it sharp at whatever
    // size the title bar, the task bar or the window switcher asks for.
    return QIcon(QStringLiteral(":/cantrel.svg"));
#endif
}

}  // namespace cantrel
