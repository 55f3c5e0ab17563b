#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terrain_file.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_writer.h"

namespace elev::cli {

int RunResave(const Invocation& inv) {
    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    if (file->isFragment)
        return SaveOutput(inv.positionals[1], WriteFragment(grid)) ? kExitOk : kExitFailed;
    // The map's text is formatted on every core while it is written, never whole.
    const bool saved = SaveOutputFrom(inv.positionals[1], [&grid](const TextPieceWriter& write) {
        return StreamElevdump(grid, DefaultFileThreads(), write);
    });
    return saved ? kExitOk : kExitFailed;
}

} // namespace elev::cli
