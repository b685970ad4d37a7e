#pragma once

#include <string>

namespace cantrel {

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), as
// UTF-8: "," in a German locale, "." under LC_ALL=C or when the locale is
// unknown. The match percentage is shown with it; time tags never are.
std::string UserDecimalSeparator();

}  // namespace cantrel
