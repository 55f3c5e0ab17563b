/*
 * Reads terrain from a path or standard input and returns its block or map, or prints one error
 * line and returns nothing.
 */
#include "cli/terrain_file.h"

#include "cli/input_file.h"
#include "cli/terminal_text.h"
#include "formats/dropped_file.h"
#include "formats/text_file.h"

#include <cstring>
#include <new>
#include <unistd.h>

namespace elev::cli {

std::optional<TerrainFile> ReadTerrainFileOrReport(const std::string& path) {
    const std::string shown = ShownPath(path, false);
    DroppedFile read;
    try {
        read = IsStandardStream(path) ? ReadDroppedDescriptor(STDIN_FILENO)
                                      : ReadDroppedFile(path);
    } catch (const std::bad_alloc&) {
        // The map or the block read from it does not fit in the free memory.
        PrintFileError(shown, std::string(kNoMemoryMessage));
        return std::nullopt;
    }
    // The fragment is tested first, so it wins if both are set. The grid is moved out of read,
    // which is not used afterwards.
    if (read.fragment)
        return TerrainFile{true, std::move(*read.fragment)};
    if (read.map)
        return TerrainFile{false, std::move(*read.map)};
    // The path is opened a second time to learn the reason. A failed read without an error number
    // is reported as EIO, and any other refusal prints the reader's own message.
    if (read.openFailed)
        PrintFileError(shown, OpenFailureReason(path));
    else if (read.readFailed)
        PrintFileError(shown, std::strerror(read.readError != 0 ? read.readError : EIO));
    else
        PrintFileError(shown, read.error);
    return std::nullopt;
}

} // namespace elev::cli
