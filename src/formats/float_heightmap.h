#pragma once

#include "formats/heightmap_layout.h"
#include "formats/png_image.h"
#include "model/cell_grid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace elev {

// Float heightmaps: one 32-bit float a cell in the user's unit (the stored height / 100), in
// the picture order of every heightmap (the first sample the north-west cell, rows north to
// south, each row west to east). A hole may be written as "no data" (NaN, or the format's
// own nodata value), which reads back as a hole of height 0.

// Told how far a long import or export has come, from 0 to 1; answers false to stop it.
using HeightmapProgress = std::function<bool(double done)>;

struct FloatPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> samples;
};

// A float picture made a band of rows at a time, so that it never exists whole: fill writes
// rows first .. first + count - 1, width samples each, into out.
struct FloatRows {
    int32_t width = 0;
    int32_t height = 0;
    std::function<void(int32_t first, int32_t count, float* out)> fill;
};

// The rows of the map's heights as an export writes them: mirrored as the layout says, then
// padded to padTo by repeating the last column and row; holes as NaN when holesAsNodata.
// Each band is filled on the core's threads.
FloatRows FloatRowsOfHeights(const CellGrid& map, const PictureLayout& layout,
                             const PictureSize& padTo, bool holesAsNodata);

// The float a stored height is written as, and the stored height of a float (rounded to
// hundredths); nothing for a float beyond the 32-bit stored range (infinities included).
float FloatOfHeight(int32_t height);
std::optional<int32_t> HeightOfFloat(double value);

// Raw float32 files: the samples with nothing before or after them, in the byte order asked.
// RawFloatBytes turns the picture's own samples round in place when the order is not the
// machine's, and views them as bytes without a copy.
std::string_view RawFloatBytes(FloatPicture& picture, ByteOrder order);

// Raw 16-bit files in either byte order, as RawSamples does for little-endian.
std::string_view RawSamplesIn(GrayPicture& picture, ByteOrder order);

// Whether a sample is "no data": NaN, or equal to the file's nodata value when it has one.
inline bool IsNodata(float v, const std::optional<double>& nodata) {
    return v != v || (nodata && double(v) == *nodata);
}

// The samples (not nodata) whose height lies beyond the 32-bit stored range.
int64_t CountHeightsOutside(const FloatPicture& picture, const std::optional<double>& nodata);

// Writes the heights of the picture into the map, whose north-west cell is the picture's
// top-left sample and whose size is the picture's: nodata becomes a hole of height 0, and a
// height beyond the stored range its nearest end.
void WriteFloatHeights(const FloatPicture& picture, const std::optional<double>& nodata,
                       CellGrid& map);

} // namespace elev
