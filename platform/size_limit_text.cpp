/*
 * Words the message for an oversized file, giving its size and the limit in bytes.
 */
#include "platform/files.h"

namespace cantrel {

std::string DescribeTooLarge(std::uint64_t size, std::uint64_t maxBytes) {
    std::string text = "it holds " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " bytes";
    // Only an exact multiple gets the shorter figure: 1048576 adds "(1 MB)".
    if (maxBytes % (1 << 20) == 0) {
        text += " (" + std::to_string(maxBytes >> 20) + " MB)";
    }
    return text + " such a file can sensibly hold";
}

}  // namespace cantrel
