#include "platform/locale_numbers.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace cantrel {

std::string UserDecimalSeparator() {
    // The user's own choice in the regional settings, which may differ from
    // the locale's default.
    wchar_t separator[8] = {};
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                  static_cast<int>(std::size(separator)));
    if (n <= 1) {
        return ".";
    }
    return Utf8(std::wstring_view(separator, static_cast<std::size_t>(n - 1)));
}

}  // namespace cantrel
