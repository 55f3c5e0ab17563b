#pragma once

// The module's own forms of the GeoTIFF and EXR functions the core declares; the core
// reaches them through the module's table.

#include "formats/float_formats_module.h"

namespace elev::floatio {

RasterWriteResult WriteGeoTiff(const std::string& path, const FloatRows& picture,
                               const GeoTransform& transform, bool holesAsNodata,
                               const HeightmapProgress& progress);
RasterReadResult ReadRaster(const std::string& path, int64_t maxPixels,
                            const HeightmapProgress& progress);
bool IsRaster(const std::string& path);
ExrWriteResult WriteExr(const std::string& path, const FloatRows& picture,
                        const HeightmapProgress& progress, unsigned threads);
ExrReadResult ReadExr(const std::string& path, int64_t maxPixels,
                      const HeightmapProgress& progress, unsigned threads);

} // namespace elev::floatio
