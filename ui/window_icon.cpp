#include "ui/window_icon.h"

#include <QDir>

namespace cantrel {

QIcon WindowIcon() {
#ifdef _WIN32
    // Rendered from the same drawing when the program was built, at each
    // size Windows draws icons at (ui/CMakeLists.txt names them): the title
    // bar takes 16 or 24, the task bar 32 or 48, the window switcher larger.
    QIcon icon;
    for (const QString& name :
         QDir(QStringLiteral(":/")).entryList({QStringLiteral("cantrel-*.png")})) {
        icon.addFile(QStringLiteral(":/") + name);
    }
    return icon;
#else
    // A drawing, not a picture: Qt's SVG plugin renders it sharp at whatever
    // size the title bar, the task bar or the window switcher asks for.
    return QIcon(QStringLiteral(":/cantrel.svg"));
#endif
}

}  // namespace cantrel
