#include "platform/wine_paths.h"
