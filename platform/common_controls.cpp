#include "platform/common_controls.h"

#ifdef _WIN32
// commctrl.h needs the types windows.h declares.
#include <windows.h>

#include <commctrl.h>
#endif

namespace cantrel {

void InitCommonControls() {
#ifdef _WIN32
    ::InitCommonControls();
#endif
}

}  // namespace cantrel
