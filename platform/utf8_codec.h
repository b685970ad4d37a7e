#pragma once

#include <memory>

#include "platform/code_page.h"

namespace cantrel {

// UTF-8 as a code page. The same on every system, so each system's
// OpenCodePage hands out this one for the name "UTF-8".
std::unique_ptr<TextCodec> MakeUtf8Codec();

}  // namespace cantrel
