#pragma once

#include "formats/exr_heightmap.h"
#include "formats/geotiff_heightmap.h"

namespace elev {

// GeoTIFF (GDAL) and EXR (OpenEXR) live in a module of their own, loaded the first time one
// of them is read or written: the two libraries and the hundred more they bring would
// otherwise be loaded at every start of the tool and the editor, which costs more than most
// commands take.
struct FloatFormatsModule {
    int version;
    RasterWriteResult (*writeGeoTiff)(const std::string&, const FloatRows&,
                                      const GeoTransform&, bool, const HeightmapProgress&);
    RasterReadResult (*readRaster)(const std::string&, int64_t, const HeightmapProgress&);
    bool (*isRaster)(const std::string&);
    // The EXR functions take the number of threads OpenEXR may use (the core's WorkThreads()).
    ExrWriteResult (*writeExr)(const std::string&, const FloatRows&, const HeightmapProgress&,
                               unsigned);
    ExrReadResult (*readExr)(const std::string&, int64_t, const HeightmapProgress&, unsigned);
};

inline constexpr int kFloatFormatsModuleVersion = 3;

// The file name of the module, and the function it exports (extern "C") that gives its table.
inline constexpr const char* kFloatFormatsModuleFile = "libelevfloatio.so";
inline constexpr const char* kFloatFormatsModuleEntry = "ElevFloatFormatsModule";

} // namespace elev
