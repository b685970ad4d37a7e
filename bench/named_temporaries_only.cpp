// Linked into a second command line for the benchmark: the same program,
// except that every new output is written under a temporary name and
// renamed, as on systems that cannot make a file without a name. Set before
// main, while the program is one thread.
#include "platform/file_system_calls.h"

namespace {

const bool kNamedOnly = [] {
    cantrel::FileSystemCalls calls = cantrel::RealFileSystemCalls();
    calls.unnamedFiles = false;
    cantrel::ReplaceFileSystemCallsForTesting(calls);
    return true;
}();

}  // namespace
