#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "formats/heightmap.h"
#include "formats/png_image.h"

#include <algorithm>
#include <cstdio>

namespace elev::cli {

namespace {

enum class PictureFormat { Png16, Raw16, Png8 };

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

std::optional<PictureFormat> FormatNamed(const std::string& name) {
    if (name == "png16")
        return PictureFormat::Png16;
    if (name == "raw16")
        return PictureFormat::Raw16;
    if (name == "png8")
        return PictureFormat::Png8;
    return std::nullopt;
}

// The format an output's suffix asks for; heights are 16-bit in a PNG, the other layers 8-bit.
std::optional<PictureFormat> FormatOfSuffix(const std::string& path, MapLayer layer) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return std::nullopt;
    std::string suffix = path.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (suffix == "png")
        return layer == MapLayer::Height ? PictureFormat::Png16 : PictureFormat::Png8;
    if (suffix == "raw" || suffix == "r16")
        return PictureFormat::Raw16;
    return std::nullopt;
}

} // namespace

int RunExport(const Invocation& inv) {
    const std::string& out = inv.positionals[1];
    MapLayer layer = MapLayer::Height;
    if (const auto it = inv.options.find("layer"); it != inv.options.end()) {
        const auto named = LayerNamed(it->second);
        if (!named)
            return UsageError("export: --layer must be height, texture, rotation or hole");
        layer = *named;
    }
    std::optional<PictureFormat> format;
    if (const auto it = inv.options.find("format"); it != inv.options.end()) {
        format = FormatNamed(it->second);
        if (!format)
            return UsageError("export: --format must be png16, raw16 or png8");
    } else {
        format = FormatOfSuffix(out, layer);
        if (!format)
            return UsageError("export: the format of '" + out +
                              "' is not told by a .png, .raw or .r16 suffix; give --format");
    }
    if (layer != MapLayer::Height && format != PictureFormat::Png8)
        return UsageError("export: the texture, rotation and hole layers are written as png8");
    std::string rangeText = "offset";
    if (const auto it = inv.options.find("range"); it != inv.options.end()) {
        if (layer != MapLayer::Height)
            return UsageError("export: --range is for the height layer only");
        rangeText = it->second;
        if (rangeText != "auto" && !ParseHeightRange(rangeText))
            return UsageError("export: --range must be offset, auto or MIN:MAX with MIN < MAX");
    }

    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& map = file->grid;
    const HeightRange range =
        rangeText == "auto" ? RangeOfHeights(map) : *ParseHeightRange(rangeText);
    const int bitDepth = format == PictureFormat::Png8 ? 8 : 16;
    LayerPicture picture = PictureOfLayer(map, layer, range, bitDepth);

    PngEncodeResult png;
    if (format != PictureFormat::Raw16) {
        png = EncodeGrayPng(picture.picture);
        if (!png.ok) {
            PrintFileError(ShownPath(out, true), png.error);
            return kExitFailed;
        }
    }
    if (!SaveOutput(out, format == PictureFormat::Raw16 ? RawSamples(picture.picture)
                                                        : std::string_view(png.bytes)))
        return kExitFailed;
    if (layer == MapLayer::Height)
        std::fprintf(stderr, "elevdump: heights stored with --range %s (%lld cells clamped)\n",
                     range.text().c_str(), static_cast<long long>(picture.clamped));
    return kExitOk;
}

} // namespace elev::cli
