#include "platform/common_controls.h"

#ifdef _WIN32
#include <commctrl.h>
#include <windows.h>
#endif

namespace cantrel {

void InitCommonControls() {
#ifdef _WIN32
    ::InitCommonControls();
#endif
}

}  // namespace cantrel
