#pragma once

#include <QIcon>

namespace cantrel {

// The program's icon, the same drawing the desktop shows in its menus. It is
// built into the program, so the window shows it even where the icon theme
// does not have it (run from the build folder, or installed elsewhere).
QIcon WindowIcon();

}  // namespace cantrel
