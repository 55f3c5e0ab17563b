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

struct TerrainFileOutcome {
    std::optional<TerrainFile> file;
    std::string message; // the editor's message when the file was not read
};

TerrainFileOutcome ReadTerrainFile(const std::string& path);

// ReadTerrainFile for a command, "-" reading standard input: when the file was not read,
// prints "elevdump: PATH: reason" (the system's reason when it could not be opened, else
// the editor's message) and returns nothing.
std::optional<TerrainFile> ReadTerrainFileOrReport(const std::string& path);

} // namespace elev::cli
