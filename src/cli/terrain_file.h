#pragma once

#include "model/cell_grid.h"

#include <optional>
#include <string>

namespace elev::cli {

// A file read the way the editor takes a dropped file: an elevdump map, or a fragment's
// zero-based block.
struct TerrainFile {
    bool isFragment = false;
    CellGrid grid;
};

// A file read the way the editor takes a dropped file, "-" reading standard input (as a stream
// unless it comes from a plain file). When the file was not read, prints "elevdump: PATH:
// reason" (the system's reason when it could not be opened or read, else the editor's
// message) and returns nothing.
std::optional<TerrainFile> ReadTerrainFileOrReport(const std::string& path);

} // namespace elev::cli
