/*
 * Turns one registry lookup into text or a number; a failed lookup ends as empty text, so callers
 * cannot tell it from a value that is empty.
 */
#include "platform/registry.h"

namespace cantrel {

RegValue GetRegValue(RegistryReader& registry, RegRoot root, const std::string& subKey,
                     const std::string& valueName) {
    std::optional<RegValue> value = registry.Read(root, subKey, valueName);
    if (!value) {
        return std::string();
    }
    // Without a NUL, find gives npos and substr keeps everything.
    if (auto* text = std::get_if<std::string>(&*value)) {
        *text = text->substr(0, text->find('\0'));
    }
    return *value;
}

std::string RegValueAsText(const RegValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(value);
}

}  // namespace cantrel
