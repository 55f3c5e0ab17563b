/*
 * Prints one line about a terrain file: the width and height of a fragment, or the bounds of a map
 * as ElevdumpInfoLine words them.
 */
#include "cli/commands.h"
#include "cli/terrain_file.h"
#include "model/info_line.h"

#include <cstdio>

namespace elev::cli {

int RunInfo(const Invocation& inv) {
    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    if (file->isFragment)
        std::printf("fragment %dx%d\n", grid.width(), grid.height());
    else
        std::printf("%s\n", ElevdumpInfoLine(grid.bounds()).c_str());
    return kExitOk;
}

} // namespace elev::cli
