#include "platform/disk_flush.h"
#include "platform/path_text.h"

// What a flusher does the same way on every system; the flushes themselves
// are in disk_flush.cpp and windows/disk_flush.cpp.
namespace cantrel {

void DiskFlusher::MadeFolder(const std::string& folder) {
    Place place;
    std::string ignored;
    if (!Watch(folder, place, ignored) || place.eachFile) {
        // A new folder is an entry in its parent as much as a place for
        // files: both must reach the disk for the files below to be found.
        NamedIn(folder);
        NamedIn(FolderOf(folder));
    }
}

}  // namespace cantrel
