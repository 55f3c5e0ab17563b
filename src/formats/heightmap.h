#pragma once

#include "formats/heightmap_layout.h"
#include "formats/png_image.h"
#include "model/cell_grid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// Heightmaps as other terrain tools exchange them: one gray sample per cell, the first
// sample being cell (MaxX, MaxY), rows from north to south and each row from west to east,
// as a map is drawn.

enum class MapLayer { Height, Texture, Rotation, Hole };

// How heights become 16-bit samples. The offset range stores height + 32768 exactly; a
// linear range maps heights low..high onto 0..65535, rounding to the nearest sample.
struct HeightRange {
    bool offset = true;
    int32_t low = -32768;
    int32_t high = 32767;

    // "offset" or "LOW:HIGH", as the command line takes it back.
    std::string text() const;
    friend bool operator==(const HeightRange&, const HeightRange&) = default;
};

// "offset" or "LOW:HIGH" with LOW < HIGH; nothing for any other text.
std::optional<HeightRange> ParseHeightRange(std::string_view text);

// The lowest to the highest height of the map (a flat map gets a range one unit wide).
HeightRange RangeOfHeights(const CellGrid& map);

struct LayerPicture {
    GrayPicture picture;
    int64_t clamped = 0; // heights outside the range, stored as its nearest end
};

// One layer of the map as a picture: heights through the range at 16 or 8 bits (an 8-bit
// sample is the 16-bit one scaled by 255/65535), textures and rotations as their numbers,
// holes as 255 and other cells as 0.
LayerPicture PictureOfLayer(const CellGrid& map, MapLayer layer, const HeightRange& range,
                            int bitDepth);

// The rows of a layer's picture as PictureOfLayer makes it, mirrored by `layout` and padded
// to `size` (at least the map's) by repeating its last column and row, as an export lays it
// out; made one row at a time, from any number of threads at once, so that the whole picture
// need never be held.
class LayerRows {
public:
    LayerRows(const CellGrid& map, MapLayer layer, const HeightRange& range, int bitDepth,
              const PictureLayout& layout, const PictureSize& size);

    int32_t width() const { return size_.width; }
    int32_t height() const { return size_.height; }
    int bitDepth() const { return bitDepth_; }
    MapLayer layer() const { return layer_; }

    // Writes picture row `row`'s width() samples; returns how many of the map's heights in it
    // lie outside the range (the padding's copies are not counted again).
    int64_t fill(int32_t row, uint16_t* samples) const;

private:
    const CellGrid& map_;
    MapLayer layer_;
    HeightRange range_;
    int bitDepth_;
    PictureLayout layout_;
    PictureSize size_;
};

// Raw heightmaps: 16-bit little-endian samples with nothing before or after them.
// RawSamples views the picture's own samples as those bytes, without a copy; on a machine
// that keeps numbers the other way round it first turns them round in place.
std::string_view RawSamples(GrayPicture& picture);
GrayPicture PictureFromRaw(std::string_view bytes, int32_t width, int32_t height);

// The pictures a map is made from; all must have the heights' size.
struct MapPictures {
    const GrayPicture* heights = nullptr;
    const GrayPicture* textures = nullptr;  // 0..63; none: texture 0
    const GrayPicture* rotations = nullptr; // 0..3; none: rotation 0
    const GrayPicture* holes = nullptr;     // any sample but 0 is a hole; none: no holes
};

struct MapFromPicturesResult {
    std::optional<CellGrid> map;
    MapLayer badLayer = MapLayer::Height; // the picture at fault when there is no map
    std::string error;
};

// A map whose north-west cell (the pictures' top-left sample) is (west, north). Refuses
// pictures of another size, textures above 63, rotations above 3, and a cell of texture 62
// with rotation 3 that is no hole, which an elevdump can only read back as a hole.
// With writeHeights the heights come from elsewhere (a float picture): it writes the heights,
// and any holes, of every cell of the new map, and the heights picture gives only the size.
MapFromPicturesResult MapFromPictures(const MapPictures& pictures, const HeightRange& range,
                                      int64_t west, int64_t north,
                                      const std::function<void(CellGrid&)>& writeHeights = {});

} // namespace elev
