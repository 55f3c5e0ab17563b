#pragma once

#include <string>

namespace elev {

// The file a save really replaces. A symbolic link is followed to its final target, so that
// the save writes the target in the target's folder and the link stays a link.
struct SaveTarget {
    std::string path;   // the file to replace
    std::string folder; // its folder part, where the temporary file goes
    int error = 0;      // errno when that file may not be written; 0 when it may (or is new)
};

// Follows the links of path and checks that an existing target may be written by this
// process, as opening it for writing would: a file without write permission, on a read-only
// file system or marked immutable is refused although its folder would allow a rename.
SaveTarget ResolveSaveTarget(const std::string& path);

} // namespace elev
