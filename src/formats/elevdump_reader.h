#pragma once

#include "model/cell_grid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

struct ElevdumpReadResult {
    std::optional<CellGrid> grid; // set when the read succeeded
    std::string error;            // otherwise: says the file was not read, and why
};

// How much a read may ask for before it is refused. The defaults are the editor's; tests and
// fuzzing pass smaller ones.
struct ElevdumpReadLimits {
    // Cells of the finished grid, and cells of any single block line.
    int64_t maxGridCells = kMaxGridCells;
    // Cells of all block lines together. Overlapping blocks are each copied in full, so this
    // keeps a short file of many huge overlapping blocks from taking hours.
    int64_t maxTotalBlockCells = 4 * kMaxGridCells;
};

// Reads an elevdump text into a fresh grid whose bounds are those of the file's cells.
// fileText holds the file's lines joined by CR LF, starting with the header line.
// Nothing is shared with any earlier grid; a failed read returns no grid.
// Errors: the not-an-elevdump message when the first line is not the elevdump header;
// otherwise "The file was not read: ..." naming the line (counted from 1, the header being
// line 1) and what was wrong with it, or the size that was too large, or that it has no cell.
ElevdumpReadResult ReadElevdump(std::string_view fileText);
ElevdumpReadResult ReadElevdump(std::string_view fileText, const ElevdumpReadLimits& limits);

// Decodes an attribute value: 254 a hole, 0..63 texture with rotation 0, 64..127 rotation 1,
// 128..191 rotation 2, 192..253 and 255 rotation 3; any other value texture 0, rotation 0.
// The height of the returned cell is 0.
Cell DecodeAttribute(int64_t attribute);

} // namespace elev
