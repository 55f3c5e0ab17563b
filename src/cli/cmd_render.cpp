#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "formats/png_image.h"
#include "render/map_image.h"

#include <vector>

namespace elev::cli {

namespace {

std::optional<MapMode> ModeNamed(const std::string& name) {
    if (name == "gray")
        return MapMode::GrayHeight;
    if (name == "color")
        return MapMode::ColourHeight;
    if (name == "texture")
        return MapMode::Texture;
    return std::nullopt;
}

} // namespace

int RunRender(const Invocation& inv) {
    MapMode mode = MapMode::ColourHeight;
    if (const auto it = inv.options.find("mode"); it != inv.options.end()) {
        const auto named = ModeNamed(it->second);
        if (!named)
            return UsageError("render: --mode must be gray, color or texture");
        mode = *named;
    }
    int32_t zeroLevel = 0;
    if (const auto it = inv.options.find("zero"); it != inv.options.end()) {
        // The Map dialog's scroll range, in whole height units.
        const auto n = ParseWholeNumber(it->second, -327, 327);
        if (!n)
            return UsageError("render: --zero must be a whole number from -327 to 327");
        zeroLevel = int32_t(*n * 100);
    }

    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    const std::string& out = inv.positionals[1];

    std::vector<uint32_t> pixels(grid.size());
    ColourGrid(grid, mode, zeroLevel, pixels.data(), grid.width());
    const PngEncodeResult png = EncodeRgbPng(pixels.data(), grid.width(), grid.height(),
                                             grid.width());
    if (!png.ok) {
        PrintFileError(ShownPath(out, true), png.error);
        return kExitFailed;
    }
    return SaveOutput(out, png.bytes) ? kExitOk : kExitFailed;
}

} // namespace elev::cli
