// The Wine registry reader on arbitrary bytes: it never crashes, and every
// key and value it reads can be found again by its own name.
#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "platform/wine_registry.h"

using namespace cantrel;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<WineRegKey> keys = ParseWineRegistry(text);
    for (const WineRegKey& key : keys) {
        const WineRegKey* found = FindWineKey(keys, key.name);
        Require(found != nullptr, "a key is found by its name");
        Require(WineKeyExists(keys, key.name), "a key read exists");
        for (const WineRegValue& value : key.values) {
            Require(FindWineValue(*found, value.name) != nullptr, "a value is found by its name");
        }
    }
    return 0;
}
