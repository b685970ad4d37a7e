#pragma once

#include <cstddef>

namespace cantrel {

// A batch holds open the files of the songs waiting to replace outputs. The
// soft limit on open files is raised to the hard one once, and this says how
// many songs of `filesASong` outputs may wait within it.
std::size_t WaitingSongsFor(std::size_t filesASong);

}  // namespace cantrel
