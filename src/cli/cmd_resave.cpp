#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_writer.h"

namespace elev::cli {

int RunResave(const Invocation& inv) {
    const TerrainFileOutcome read = ReadTerrainFile(inv.positionals[0]);
    if (!read.file) {
        PrintError(read.message);
        return kExitFailed;
    }
    const CellGrid& grid = read.file->grid;
    const std::string text = read.file->isFragment ? WriteFragment(grid) : WriteElevdump(grid);
    return SaveOutput(inv.positionals[1], text) ? kExitOk : kExitFailed;
}

} // namespace elev::cli
