#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terrain_file.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_writer.h"

namespace elev::cli {

int RunResave(const Invocation& inv) {
    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    const std::string text = file->isFragment ? WriteFragment(grid) : WriteElevdump(grid);
    return SaveOutput(inv.positionals[1], text) ? kExitOk : kExitFailed;
}

} // namespace elev::cli
