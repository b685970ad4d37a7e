#include "platform/registry.h"

namespace cantrel {

RegValue GetRegValue(RegistryApi& registry, RegHandle root, const std::string& subKey,
                     const std::string& valueName) {
    RegValue result = std::string();
    RegHandle key = 0;
    // The handle alone decides, as the Windows contract sets it to 0 on failure.
    registry.Open(root, subKey, key);
    if (key != 0) {
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        if (registry.Query(key, valueName, type, nullptr, size) != kErrorSuccess) {
            type = 0;
        }
        std::uint32_t ignoredType = 0;
        if (type == kRegSz) {
            // Blanks, not NULs: a value that shrank between the two queries
            // still reads as text of the announced length instead of stopping
            // at bytes nobody wrote.
            std::string buffer(size, ' ');
            std::uint32_t filled = size;
            if (registry.Query(key, valueName, ignoredType,
                               reinterpret_cast<std::uint8_t*>(buffer.data()),
                               filled) == kErrorSuccess) {
                result = buffer.substr(0, buffer.find('\0'));
            }
        } else if (type == kRegDword) {
            std::uint8_t bytes[4] = {};
            std::uint32_t filled = sizeof bytes;
            if (registry.Query(key, valueName, ignoredType, bytes, filled) == kErrorSuccess) {
                std::uint32_t number = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                       std::uint32_t{bytes[2]} << 16 |
                                       std::uint32_t{bytes[3]} << 24;
                result = static_cast<std::int32_t>(number);
            }
        }
    }
    registry.Close(key);
    return result;
}

std::string RegValueAsText(const RegValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(value);
}

}  // namespace cantrel
