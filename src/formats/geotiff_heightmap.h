#pragma once

#include "formats/float_heightmap.h"

#include <array>
#include <optional>
#include <string>

namespace elev {

// GeoTIFF heightmaps through GDAL: one band of 32-bit floats, one pixel of size 1 a cell.
//
// Map coordinates in a GIS: easting = -X (map X grows to the west), northing = Y; cell (x, y)
// is the unit square from easting -x-1 to -x and northing y to y+1. The geotransform of a
// picture whose first column is the map's west edge (MaxX) is therefore
// (-MaxX - 1, 1, 0, MaxY + 1, 0, -1); a picture mirrored in x starts at easting -MinX with a
// pixel width of -1, one mirrored in y at northing MinY with a pixel height of +1. Every
// cell's pixel lies at its own coordinates, so that a cut exported alone lines up with the
// whole map.

using GeoTransform = std::array<double, 6>;

// The geotransform of a picture of the map with this mirroring (padding only adds pixels
// beyond its east and south, or mirrored, west and north edges).
GeoTransform GeoTransformOfMap(const GridBounds& map, const PictureLayout& layout);

struct RasterWriteResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

// Writes the picture as a GeoTIFF at path (replacing what is there); holes are the NaNs of
// the picture, declared as the band's nodata when holesAsNodata.
RasterWriteResult WriteGeoTiff(const std::string& path, const FloatRows& picture,
                               const GeoTransform& transform, bool holesAsNodata,
                               const HeightmapProgress& progress = {});

struct RasterReadResult {
    std::optional<FloatPicture> picture;
    bool cancelled = false;
    std::string error;
    std::optional<double> nodata;
    // The cell (x, y) of the top-left sample and the mirroring, when the geotransform places
    // the pixels one cell each at whole cell coordinates.
    std::optional<std::pair<int64_t, int64_t>> topLeftCell;
    std::optional<PictureLayout> layout;
};

// Reads the one band of any raster GDAL reads (GeoTIFF, ASCII grid, Erdas Imagine, ...).
// Rasters of more than maxPixels pixels, and rasters of several bands, are refused.
RasterReadResult ReadRaster(const std::string& path, int64_t maxPixels,
                            const HeightmapProgress& progress = {});

// Whether GDAL can open the file as a raster at all.
bool IsRaster(const std::string& path);

} // namespace elev
