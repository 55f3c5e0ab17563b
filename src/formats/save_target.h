#pragma once

#include <string>

namespace elev {

// The file a save really replaces. A symbolic link is followed to its final target, so that
// the save writes the target in the target's folder and the link stays a link.
struct SaveTarget {
    std::string path;   // the file to replace, or to write into when inPlace
    std::string folder; // its folder part, where the temporary file goes
    int error = 0;      // errno when that file may not be written; 0 when it may (or is new)
    // The target exists and is neither a plain file nor a folder (a device, a fifo, a pipe
    // or terminal reached through a link of /proc): it cannot be replaced, the bytes go
    // straight into it. path is then the path as given, which the system itself follows.
    bool inPlace = false;
};

// Follows the links of path and checks that an existing target may be written by this
// process, as opening it for writing would: a file without write permission, on a read-only
// file system or marked immutable is refused although its folder would allow a rename.
// A target that is no plain file is left to the open that writes into it.
SaveTarget ResolveSaveTarget(const std::string& path);

} // namespace elev
