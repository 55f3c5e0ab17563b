#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "model/info_line.h"

#include <cstdio>

namespace elev::cli {

int RunInfo(const Invocation& inv) {
    const TerrainFileOutcome read = ReadTerrainFile(inv.positionals[0]);
    if (!read.file) {
        PrintError(read.message);
        return kExitFailed;
    }
    const CellGrid& grid = read.file->grid;
    if (read.file->isFragment)
        std::printf("fragment %dx%d\n", grid.width(), grid.height());
    else
        std::printf("%s\n", ElevdumpInfoLine(grid.bounds()).c_str());
    return kExitOk;
}

} // namespace elev::cli
