#pragma once

#include "formats/float_heightmap.h"

#include <optional>
#include <string>

namespace elev {

// OpenEXR heightmaps: one channel of 32-bit floats named "Y" (as a grayscale EXR), holes as
// NaN. Any single-channel EXR reads back, and so does a gray RGB one (its R channel), of
// half or float samples.

struct ExrWriteResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
};

// Writes the picture at path, uncompressed: the zip compression OpenEXR offers takes three
// times as long as the write itself on a large map, for half the size.
ExrWriteResult WriteExr(const std::string& path, const FloatRows& picture,
                        const HeightmapProgress& progress = {});

struct ExrReadResult {
    std::optional<FloatPicture> picture;
    bool cancelled = false;
    std::string error;
};

// Pictures of more than maxPixels pixels are refused before they are read.
ExrReadResult ReadExr(const std::string& path, int64_t maxPixels,
                      const HeightmapProgress& progress = {});

// Whether the bytes start as an EXR file does.
bool LooksLikeExr(std::string_view firstBytes);

} // namespace elev
