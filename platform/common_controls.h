#pragma once

namespace cantrel {

// Asks the system for its themed controls. On Windows this is comctl32's
// InitCommonControls (with the manifest naming Common-Controls 6.0); the
// toolkit here draws its own styled widgets, so elsewhere there is nothing to
// do. The call stays where the window starts so a Windows build makes it.
void InitCommonControls();

}  // namespace cantrel
