#pragma once

// The tests set and clear environment variables the POSIX way; the C
// runtime on Windows spells it _putenv_s, and the program's getenv sees it.
#include <stdlib.h>

inline int setenv(const char* name, const char* value, int /*overwrite*/) {
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}
