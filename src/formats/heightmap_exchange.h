#pragma once

#include "formats/float_heightmap.h"
#include "formats/heightmap.h"
#include "formats/heightmap_layout.h"
#include "formats/text_file.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// Heightmap export and import as the tool and the editor run them: the format, the layer,
// the options engines need (byte order, mirroring, padding), the sidecar beside raw and
// integer files, progress and stopping.

enum class HeightmapFormat : uint8_t { Png16, Png8, Raw16, Raw32, GeoTiff, Exr };

// "png16", "png8", "raw16", "raw32", "geotiff", "exr".
std::optional<HeightmapFormat> HeightmapFormatNamed(std::string_view name);
const char* HeightmapFormatName(HeightmapFormat format);
// The format a path's suffix names: .png (16-bit for heights, 8-bit for the other layers),
// .raw and .r16, .r32, .tif and .tiff, .exr; case does not matter.
std::optional<HeightmapFormat> HeightmapFormatOfPath(std::string_view path, MapLayer layer);
inline bool IsFloatFormat(HeightmapFormat f) {
    return f == HeightmapFormat::Raw32 || f == HeightmapFormat::GeoTiff ||
           f == HeightmapFormat::Exr;
}
inline bool IsRawFormat(HeightmapFormat f) {
    return f == HeightmapFormat::Raw16 || f == HeightmapFormat::Raw32;
}

struct HeightmapExportOptions {
    MapLayer layer = MapLayer::Height;
    HeightmapFormat format = HeightmapFormat::Png16;
    bool autoRange = false; // the map's own lowest to highest height, instead of range
    HeightRange range;      // for the integer formats
    ByteOrder byteOrder = ByteOrder::Little;
    PictureLayout layout;
    std::optional<PictureSize> padTo; // at least the map's size on both axes
    bool holesAsNodata = false;       // float formats: a hole is written as nodata
    bool sidecar = true;              // write OUT.json beside a raw or integer height export
};

// Checks the options against each other (before any map is at hand); the problem in a
// sentence, or nothing.
std::optional<std::string> ExportOptionsClash(const HeightmapExportOptions& options);
// The same, then the options against the map.
std::optional<std::string> ExportOptionsProblem(const HeightmapExportOptions& options,
                                                const CellGrid& map);

// Writes bytes made piece by piece to a path, replacing it only when every piece was written;
// false when that failed (the writer tells the user why) or the pieces stopped.
using HeightmapSave = std::function<bool(const std::string& path, const TextPieces& pieces)>;

struct HeightmapExportResult {
    bool ok = false;
    bool cancelled = false;  // progress said stop: nothing was written or replaced
    bool saveFailed = false; // the save said no, and has told why
    std::string error;       // any other failure
    HeightRange range;       // the range the integer samples were made with
    int64_t clamped = 0;     // heights outside it, stored as its nearest end
    bool sidecarWritten = false;
};

// Writes one layer of the map to path. PNG and raw files go through save; GeoTIFF and EXR
// are written by their libraries into a temporary file beside path and renamed over it.
HeightmapExportResult ExportHeightmap(const CellGrid& map, const std::string& path,
                                      const HeightmapExportOptions& options,
                                      const HeightmapSave& save,
                                      const HeightmapProgress& progress = {});

// The heights an import starts from: integer samples (a PNG or a raw16 file) or floats
// (raw32, GeoTIFF, EXR or any raster GDAL reads), with what the file itself says.
struct HeightSource {
    std::optional<GrayPicture> samples;
    std::optional<FloatPicture> floats;
    std::optional<double> nodata;
    // From a geotransform that places the pixels one cell each.
    std::optional<std::pair<int64_t, int64_t>> topLeftCell;
    std::optional<PictureLayout> layout;
    int32_t width() const { return samples ? samples->width : floats ? floats->width : 0; }
    int32_t height() const { return samples ? samples->height : floats ? floats->height : 0; }
};

struct HeightmapImportOptions {
    HeightRange range;                   // for integer samples
    std::optional<PictureLayout> layout; // none: the file's own, else not mirrored
    std::optional<PictureSize> mapSize;  // the top-left part that is the map; none: all
    std::optional<int64_t> west, north;  // none: from the file, else centred on (0, 0)
    bool clampOutside = false;           // floats beyond the stored range: clamp, not refuse
};

struct HeightmapImportResult {
    std::optional<CellGrid> map;
    MapLayer badLayer = MapLayer::Height;
    std::string error;
    int64_t outside = 0; // float heights beyond the stored range (clamped, or why refused)
};

// Makes the map. The pictures are cropped and mirrored in place; the layer pictures (any
// may be null) must have the heights' size.
HeightmapImportResult MapFromHeightmap(HeightSource& heights, GrayPicture* textures,
                                       GrayPicture* rotations, GrayPicture* holes,
                                       const HeightmapImportOptions& options);

// The kind of heights file the first bytes of a file tell.
enum class HeightFileKind : uint8_t { Png, Exr, Tiff, Other };
HeightFileKind KindOfHeightFile(std::string_view firstBytes);

// Reads an EXR or any raster GDAL reads (raw and PNG files are the caller's) into a source.
struct HeightReadResult {
    std::optional<HeightSource> source;
    bool cancelled = false;
    std::string error;
};
HeightReadResult ReadFloatHeights(const std::string& path, HeightFileKind kind,
                                  const HeightmapProgress& progress = {});

} // namespace elev
