/*
 * Prints one cell of an elevdump or fragment file as four numbers: height, texture, rotation, and
 * 0 or 1 for a hole.
 */
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"

#include <cstdio>
#include <string>

namespace elev::cli {

int RunCell(const Invocation& inv) {
    const auto x = ParseWholeNumber(inv.positionals[1], INT32_MIN, INT32_MAX);
    const auto y = ParseWholeNumber(inv.positionals[2], INT32_MIN, INT32_MAX);
    // Tells a number too large for a cell from text that is no number: 3000000000 with 5 gets the
    // range message, while abc with 5 falls through to the next one.
    if ((!x || !y) && IsWholeNumberText(inv.positionals[1]) &&
        IsWholeNumberText(inv.positionals[2]))
        return UsageError("cell: X and Y are out of range: cells run from -2147483648 to "
                          "2147483647");
    if (!x || !y)
        return UsageError("cell: X and Y must be whole numbers");

    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    // Keeps a coordinate outside the grid from reaching at(). The message names the axes i and j
    // for a fragment, x and y for a map.
    if (!grid.contains(*x, *y)) {
        const char* xName = file->isFragment ? "i" : "x";
        const char* yName = file->isFragment ? "j" : "y";
        PrintFileError(ShownPath(inv.positionals[0], false),
                       "Cell (" + std::to_string(*x) + ", " + std::to_string(*y) + ") is outside the " +
                   (file->isFragment ? "fragment" : "map") + ": " + xName + " runs from " +
                   std::to_string(grid.minX()) + " to " + std::to_string(grid.maxX()) + ", " +
                   yName + " from " + std::to_string(grid.minY()) + " to " +
                   std::to_string(grid.maxY()) + ".");
        return kExitFailed;
    }
    const Cell& c = grid.at(int32_t(*x), int32_t(*y));
    std::printf("%d %d %d %d\n", c.height, int(c.texture), int(c.rotation), c.hole ? 1 : 0);
    return kExitOk;
}

} // namespace elev::cli
