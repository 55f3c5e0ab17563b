#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace elev {

// How a heightmap picture is laid out for the engine that reads it: mirrored along either
// axis, and grown to a size the engine needs by repeating the last column and row.
//
// On export the picture of the map is first mirrored, then padded on its right and bottom;
// import takes the top-left part of the size of the map and mirrors it back, so that the
// same options give back the same cells.

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// "WxH" with two whole numbers of at least 1; nothing for any other text.
std::optional<PictureSize> ParsePictureSize(std::string_view text);
std::string PictureSizeText(const PictureSize& size);

enum class ByteOrder : uint8_t { Little, Big };
std::optional<ByteOrder> ParseByteOrder(std::string_view text);
const char* ByteOrderName(ByteOrder order);

struct PictureLayout {
    bool flipX = false; // columns mirrored: the picture's first column is the map's east edge
    bool flipY = false; // rows mirrored: the picture's first row is the map's south edge
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// Mirrors rows of `width` samples in place.
template <typename Sample>
void FlipSamples(std::vector<Sample>& samples, int32_t width, int32_t height,
                 const PictureLayout& layout) {
    const size_t w = size_t(width);
    if (layout.flipX)
        for (int32_t r = 0; r < height; ++r)
            std::reverse(samples.begin() + ptrdiff_t(size_t(r) * w),
                         samples.begin() + ptrdiff_t(size_t(r + 1) * w));
    if (layout.flipY)
        for (int32_t r = 0, s = height - 1; r < s; ++r, --s)
            std::swap_ranges(samples.begin() + ptrdiff_t(size_t(r) * w),
                             samples.begin() + ptrdiff_t(size_t(r + 1) * w),
                             samples.begin() + ptrdiff_t(size_t(s) * w));
}

// Keeps the top-left `to` part of the picture, in place.
template <typename Sample>
void CropSamples(std::vector<Sample>& samples, int32_t width, const PictureSize& to) {
    if (to.width != width)
        for (int32_t r = 1; r < to.height; ++r)
            std::copy_n(samples.begin() + ptrdiff_t(size_t(r) * size_t(width)), to.width,
                        samples.begin() + ptrdiff_t(size_t(r) * size_t(to.width)));
    samples.resize(size_t(to.width) * size_t(to.height));
    samples.shrink_to_fit();
}

// What an export writes beside a raw or integer heightmap (as OUT.json) so that a later
// import needs no options: the picture's size, the part of it that is the map, the range,
// the byte order, the mirroring and the map's north-west corner.
struct HeightmapSidecar {
    std::string format;     // "png16", "png8", "raw16", "raw32", "exr"
    PictureSize picture;    // the file's size, padding included
    PictureSize map;        // the map's cells, the top-left part of the picture
    std::string range;      // "offset" or "LOW:HIGH"; empty for float formats
    ByteOrder byteOrder = ByteOrder::Little;
    PictureLayout layout;
    int64_t west = 0;       // the map's north-west cell
    int64_t north = 0;
    friend bool operator==(const HeightmapSidecar&, const HeightmapSidecar&) = default;
};

// The sidecar as a small JSON object, one field a line.
std::string SidecarJson(const HeightmapSidecar& sidecar);

struct SidecarParse {
    std::optional<HeightmapSidecar> sidecar;
    std::string error; // what is wrong with the text, when there is no sidecar
};
SidecarParse ParseSidecarJson(std::string_view text);

// The sidecar's path for an output path.
inline std::string SidecarPathOf(const std::string& path) {
    return path + ".json";
}

} // namespace elev
