/*
 * Turns one layer of a map into a heightmap picture file. RunExport fills a HeightmapExportOptions
 * from the command line in an order that matters: the layer first, then the format, which may be
 * derived from OUT and the layer, then the options whose validity rests on those two. Usage errors
 * are settled before the input is read. ExportHeightmap then does the work and hands its output to
 * SaveOutputFrom through a callback.
 */
#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "formats/heightmap.h"
#include "formats/heightmap_exchange.h"

#include <cstdio>
#include <sys/stat.h>

namespace elev::cli {

namespace {

std::optional<MapLayer> LayerNamed(const std::string& name) {
    if (name == "height")
        return MapLayer::Height;
    if (name == "texture")
        return MapLayer::Texture;
    if (name == "rotation")
        return MapLayer::Rotation;
    if (name == "hole")
        return MapLayer::Hole;
    return std::nullopt;
}

} // namespace

int RunExport(const Invocation& inv) {
    const std::string& out = inv.positionals[1];
    // Gives null for an option that was not given. A flag is stored with an empty value, so its
    // presence is told by a non-null pointer and not by the text.
    const auto option = [&](const char* name) -> const std::string* {
        const auto it = inv.options.find(name);
        return it == inv.options.end() ? nullptr : &it->second;
    };
    HeightmapExportOptions o;
    if (const std::string* text = option("layer")) {
        const auto named = LayerNamed(*text);
        if (!named)
            return UsageError("export: --layer must be height, texture, rotation or hole");
        o.layer = *named;
    }
    if (const std::string* text = option("format")) {
        const auto format = HeightmapFormatNamed(*text);
        if (!format)
            return UsageError("export: --format must be png16, raw16, png8, raw32, geotiff or exr");
        o.format = *format;
    } else {
        const auto format = HeightmapFormatOfPath(out, o.layer);
        if (!format)
            return UsageError("export: the format of '" + out +
                              "' is not told by a .png, .raw, .r16, .r32, .tif or .exr suffix; "
                              "give --format");
        o.format = *format;
    }
    if (const std::string* text = option("range")) {
        if (o.layer != MapLayer::Height)
            return UsageError("export: --range is for the height layer only");
        if (IsFloatFormat(o.format))
            return UsageError("export: --range is for the integer formats; float heights are "
                              "written as they are");
        // For auto the text need not parse as a range; when it does not, o.range takes the default
        // HeightRange.
        o.autoRange = *text == "auto";
        const auto range = ParseHeightRange(*text);
        if (!o.autoRange && !range)
            return UsageError("export: --range must be offset, auto or MIN:MAX with MIN < MAX");
        o.range = range.value_or(HeightRange{});
    }
    if (const std::string* text = option("byte-order")) {
        const auto order = ParseByteOrder(*text);
        if (!order)
            return UsageError("export: --byte-order must be little or big");
        if (!IsRawFormat(o.format))
            return UsageError("export: --byte-order is for raw16 and raw32");
        o.byteOrder = *order;
    }
    if (const std::string* text = option("pad-to")) {
        o.padTo = ParsePictureSize(*text);
        if (!o.padTo)
            return UsageError("export: --pad-to must be WxH, two whole numbers of at least 1");
    }
    if (const std::string* text = option("holes")) {
        if (*text != "nodata" && *text != "height")
            return UsageError("export: --holes must be nodata or height");
        o.holesAsNodata = *text == "nodata";
    }
    o.layout.flipX = option("flip-x") != nullptr;
    o.layout.flipY = option("flip-y") != nullptr;
    // Needs the options in o filled in, so it follows the last one that is read; only the sidecar
    // is decided later.
    if (const std::optional<std::string> clash = ExportOptionsClash(o))
        return UsageError("export: " + *clash);
    // A sidecar goes only beside a plain file; standard output (by any of its names, whatever
    // it leads to) and devices get none.
    struct stat st{};
    // An OUT that does not exist yet makes stat fail and counts as a plain file, while an existing
    // fifo or device is treated like standard output.
    const bool toStandardOutput =
        NamesStandardOutput(out) || (stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
    if (toStandardOutput &&
        (o.format == HeightmapFormat::GeoTiff || o.format == HeightmapFormat::Exr))
        return UsageError("export: geotiff and exr are written to a file, not to standard "
                          "output");
    o.sidecar = !toStandardOutput;

    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& map = file->grid;
    HeightmapExportResult result;
    {
        // The inner block destroys the progress object before anything below prints to the
        // terminal.
        TerminalProgress progress("exporting " + out);
        result = ExportHeightmap(
            map, out,
            o, [](const std::string& path, const TextPieces& pieces) {
                return SaveOutputFrom(path, pieces);
            },
            progress.callback());
    }
    if (!result.ok) {
        // A failed save gets no message here, just as the other commands only return kExitFailed
        // when SaveOutput fails.
        if (!result.saveFailed)
            PrintFileError(ShownPath(out, true), result.error);
        return kExitFailed;
    }
    // Integer samples can be turned back into heights only with the range they were stored with,
    // which auto takes from the map. It is told on stderr, so standard output stays free for the
    // picture.
    if (o.layer == MapLayer::Height && !IsFloatFormat(o.format))
        std::fprintf(stderr, "elevdump: heights stored with --range %s (%lld cells clamped)\n",
                     result.range.text().c_str(), static_cast<long long>(result.clamped));
    return kExitOk;
}

} // namespace elev::cli
