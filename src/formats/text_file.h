#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace elev {

// The message file intake shows when a dropped path cannot be opened (spelled as the editor
// has always spelled it).
inline constexpr std::string_view kCantOpenMessage =
    "Can't open the file. Or somethig what you drop here.";

// The message shown when a dropped file, or the map or block read from it, does not fit in
// the memory that is free.
inline constexpr std::string_view kNoMemoryMessage =
    "The file was not read: there is not enough free memory for it.";

struct FileTextResult {
    bool ok = false;
    std::string text; // the file's lines joined by CR LF, leading empty lines dropped
    std::string error;
    // The path could not be opened as a file (missing, a folder or another non-file, access
    // refused): error is then kCantOpenMessage. When false and !ok, the file was opened but
    // reading it failed, and error says so.
    bool openFailed = false;
};

// Reads a dropped file the way file intake does: lines end at CR LF or at a lone CR (a lone
// LF stays in its line), empty lines before the first non-empty one vanish, and there is no
// CR LF after the last line. Fails when the path is a folder, is missing or cannot be read.
FileTextResult ReadFileText(const std::string& path);

// The text ReadFileText makes of a file's raw bytes.
std::string FileTextOfBytes(std::string bytes);

// The text after the last '/' of a path (the whole path when it has none).
std::string FileNameOf(std::string_view path);

struct SaveOutcome {
    bool ok = false;
    int errorNumber = 0;    // 0 for a refused folder part, 76 for a missing folder, else errno
    bool wrongPath = false; // the folder part was refused or the folder does not exist
    std::string folder;     // the folder part, with its trailing '/'
};

// The error number a save reports when the folder of its path does not exist.
inline constexpr int kPathNotFoundErrorNumber = 76;

// The folder part of a save path: everything up to and including its last '/'.
std::string FolderPartOf(std::string_view path);

// Writes text to path, replacing the file atomically: a temporary file in the same folder,
// every write checked, flushed, then renamed over the target. A failure leaves any old file
// exactly as it was. A folder part that is empty or exactly "/" is refused (wrongPath,
// errorNumber 0) and nothing is written; a missing folder gives wrongPath and errorNumber 76.
// A symbolic link is followed: its target is replaced in the target's folder and the link
// kept. An existing file this process may not write is refused with the system's error.
// A replaced file keeps its permissions, and its owner and group where this process may set
// them. A target that is no plain file nor a folder (a device, a fifo, a pipe reached through
// /proc) is not replaced: the text is written straight into it.
//
// A fifo that no process reads either makes the save wait for a reader, as a shell's
// redirection does, or refuses it at once with ENXIO, so that a window never hangs on it.
enum class FifoReader : uint8_t { WaitForOne, MustBeThere };
SaveOutcome SaveTextFile(const std::string& path, std::string_view text,
                         FifoReader fifo = FifoReader::WaitForOne);

// Writes one piece of a text to the file being saved; false when the write failed.
using TextPieceWriter = std::function<bool(std::string_view)>;
// Hands a text to the writer piece by piece, in order; returns false as soon as a write fails.
using TextPieces = std::function<bool(const TextPieceWriter& write)>;

// SaveTextFile for a text that is made while it is written, so that it never exists whole:
// the same checks and the same atomic replacement. When a piece cannot be written, or the
// pieces stop, nothing is replaced.
SaveOutcome SaveTextFileFrom(const std::string& path, const TextPieces& pieces,
                             FifoReader fifo = FifoReader::WaitForOne);

// Hands the pieces to an open descriptor in order (standard output, say), every write checked:
// a short write goes on, an interrupted one is tried again. Returns 0 when all were written,
// else the error number (ENOMEM when the text could not be made).
int WriteTextPieces(int fd, const TextPieces& pieces);

// "Can't save file", "Wrong Path" or an empty line, and the error number, joined by CR LF.
std::string SaveFailureMessage(const SaveOutcome& outcome);

} // namespace elev
