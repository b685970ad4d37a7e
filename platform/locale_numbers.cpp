#include "platform/locale_numbers.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/unicode_text.h"

namespace cantrel {

std::string UserDecimalSeparator() {
    std::string separator = ".";
    // A private locale object leaves the process's global locale alone.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) {
        return separator;
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    if (radix != nullptr && *radix != '\0' && IsValidUtf8(radix)) {
        separator = radix;
    }
    freelocale(user);
    return separator;
}

}  // namespace cantrel
