#pragma once

#include <optional>
#include <string_view>

namespace cantrel {

// The names under which a program reaches its own open descriptors:
// "/dev/stdout" (1), "/dev/stderr" (2), "/dev/fd/N" and "/proc/self/fd/N"
// (N). They are links to whatever the descriptor holds, so replacing "the
// file" they name would replace the file the shell opened for appending, or
// make a new one beside a deleted one: a stream is written where it stands,
// as "-" is. Any other path gives none. Windows has no such names.
std::optional<int> StreamDescriptor(std::string_view path);
#ifdef _WIN32
inline constexpr bool kStreamsHaveNames = false;
#else
inline constexpr bool kStreamsHaveNames = true;
#endif

}  // namespace cantrel
