#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "render/map_image.h"

#include <QImage>
#include <QString>
#include <filesystem>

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

    QImage image(grid.width(), grid.height(), QImage::Format_RGB32);
    if (image.isNull()) {
        PrintError("The map is too large for an image (" + std::to_string(grid.width()) + " x " +
                   std::to_string(grid.height()) + " cells).");
        return kExitFailed;
    }
    ColourGrid(grid, mode, zeroLevel, reinterpret_cast<uint32_t*>(image.bits()),
               image.bytesPerLine() / 4);
    if (!image.save(QString::fromStdString(out), "PNG")) {
        PrintError("Can't write the image " + out + ".");
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace elev::cli
