/*
 * Writes a rectangle of a terrain file's cells to a new fragment file, after checking the
 * arguments and then that the rectangle lies inside the grid.
 */
#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "formats/fragment_writer.h"

#include <string>

namespace elev::cli {

// Copies a block the way the editor's Copy does: block cell (i, j) is the map cell
// (X0 + i, Y0 + j), so (X0, Y0) is the block's south-east corner.
int RunCut(const Invocation& inv) {
    const auto x0 = ParseWholeNumber(inv.positionals[2], INT32_MIN, INT32_MAX);
    const auto y0 = ParseWholeNumber(inv.positionals[3], INT32_MIN, INT32_MAX);
    // A least size of 1 keeps the far corner at or beyond the near one and the block from being
    // empty.
    const auto w = ParseWholeNumber(inv.positionals[4], 1, INT32_MAX);
    const auto h = ParseWholeNumber(inv.positionals[5], 1, INT32_MAX);
    if ((!x0 || !y0) && IsWholeNumberText(inv.positionals[2]) &&
        IsWholeNumberText(inv.positionals[3]))
        return UsageError("cut: X0 and Y0 are out of range: cells run from -2147483648 to "
                          "2147483647");
    if (!x0 || !y0)
        return UsageError("cut: X0 and Y0 must be whole numbers");
    if (!w || !h)
        return UsageError("cut: W and H must be whole numbers of at least 1");

    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    // The far corner is inclusive: X0 = 10 and W = 3 give 12. The sum is made in 64 bits, so
    // 2147483647 + 2 - 1 becomes 2147483648 and does not wrap.
    const int64_t x1 = *x0 + *w - 1;
    const int64_t y1 = *y0 + *h - 1;
    // The grid and the block are both rectangles, so two opposite corners inside mean that the
    // whole block is inside.
    if (!grid.contains(*x0, *y0) || !grid.contains(x1, y1)) {
        PrintFileError(ShownPath(inv.positionals[0], false),
                       "The block from (" + std::to_string(*x0) + ", " + std::to_string(*y0) +
                   ") to (" + std::to_string(x1) + ", " + std::to_string(y1) +
                   ") does not lie inside the map (x " + std::to_string(grid.minX()) + " to " +
                   std::to_string(grid.maxX()) + ", y " + std::to_string(grid.minY()) + " to " +
                   std::to_string(grid.maxY()) + ").");
        return kExitFailed;
    }
    CellGrid block = CellGrid::block(int32_t(*w), int32_t(*h));
    // No sum here passes x1 or y1, which were found in the grid, so the narrowing to 32 bits loses
    // nothing.
    for (int32_t j = 0; j < block.height(); ++j)
        for (int32_t i = 0; i < block.width(); ++i)
            block.at(i, j) = grid.at(int32_t(*x0 + i), int32_t(*y0 + j));
    return SaveOutput(inv.positionals[1], WriteFragment(block)) ? kExitOk : kExitFailed;
}

} // namespace elev::cli
