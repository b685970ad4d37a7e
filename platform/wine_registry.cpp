#include "platform/wine_registry.h"
