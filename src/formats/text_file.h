#pragma once

#include <string>
#include <string_view>

namespace elev {

struct FileTextResult {
    bool ok = false;
    std::string text; // the file's lines joined by CR LF, leading empty lines dropped
    std::string error;
};

// Reads a dropped file the way file intake does: lines end at CR LF or at a lone CR (a lone
// LF stays in its line), empty lines before the first non-empty one vanish, and there is no
// CR LF after the last line. Fails when the path is a folder, is missing or cannot be read.
FileTextResult ReadFileText(const std::string& path);

// The text after the last '/' of a path (the whole path when it has none).
std::string FileNameOf(std::string_view path);

struct SaveOutcome {
    bool ok = false;
    int errorNumber = 0;    // 0 for a refused folder part, 76 for a missing folder, else errno
    bool wrongPath = false; // the folder part was refused or the folder does not exist
    std::string folder;     // the folder part, with its trailing '/'
};

// The folder part of a save path: everything up to and including its last '/'.
std::string FolderPartOf(std::string_view path);

// Writes text to path, replacing the file atomically: a temporary file in the same folder,
// every write checked, flushed, then renamed over the target. A failure leaves any old file
// exactly as it was.
SaveOutcome SaveTextFile(const std::string& path, std::string_view text);

// "Can't save file", "Wrong Path" or an empty line, and the error number, joined by CR LF.
std::string SaveFailureMessage(const SaveOutcome& outcome);

} // namespace elev
