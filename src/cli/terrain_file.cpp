#include "cli/terrain_file.h"

#include "cli/input_file.h"
#include "cli/terminal_text.h"
#include "formats/dropped_file.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "formats/text_kind.h"

#include <new>

namespace elev::cli {

namespace {

TerrainFileOutcome ReadWhole(const std::string& path) {
    DroppedFile read = ReadDroppedFile(path);
    if (read.fragment)
        return {TerrainFile{true, std::move(*read.fragment)}, {}};
    if (!read.map)
        return {std::nullopt, read.error};
    return {TerrainFile{false, std::move(*read.map)}, {}};
}

} // namespace

TerrainFileOutcome ReadTerrainFile(const std::string& path) {
    try {
        return ReadWhole(path);
    } catch (const std::bad_alloc&) {
        // The text, or the grid read from it, does not fit in the free memory.
        return {std::nullopt, std::string(kNoMemoryMessage)};
    }
}

std::optional<TerrainFile> ReadTerrainFileOrReport(const std::string& path) {
    const std::string shown = ShownPath(path, false);
    std::string readPath = path;
    if (IsStandardStream(path)) {
        std::string reason;
        readPath = StandardInputAsFile(reason);
        if (readPath.empty()) {
            PrintFileError(shown, reason);
            return std::nullopt;
        }
    }
    TerrainFileOutcome read = ReadTerrainFile(readPath);
    if (!read.file)
        PrintFileError(shown, read.message == kCantOpenMessage ? OpenFailureReason(readPath)
                                                               : read.message);
    return std::move(read.file);
}

} // namespace elev::cli
