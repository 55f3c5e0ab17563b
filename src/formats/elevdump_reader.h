#pragma once

#include "model/cell_grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace elev {

struct ElevdumpReadResult {
    std::optional<CellGrid> grid; // set when the read succeeded
    std::string error;            // otherwise: says the file was not read, and why
};

// Reads an elevdump text into a fresh grid whose bounds are those of the file's cells.
// fileText holds the file's lines joined by CR LF, starting with the header line.
// Nothing is shared with any earlier grid; a failed read returns no grid.
ElevdumpReadResult ReadElevdump(std::string_view fileText);

} // namespace elev
