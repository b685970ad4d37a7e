#pragma once

#include <string>

#include "platform/code_page.h"

namespace cantrel {

// What the song's operations need from the user's system.
struct DocumentSettings {
    const TextCodec& codePage;           // files and KAS syllables
    std::string decimalSeparator = ".";  // for the match percentage
};

}  // namespace cantrel
