/*
 * Converts between a grid of cells and gray pictures, one sample a cell. On the way out LayerRows
 * makes one picture row at a time, heights passing through HeightToSample and the other layers as
 * plain numbers, and PictureOfLayer gathers such rows into a whole picture. On the way back
 * MapFromPictures checks sizes and layer limits before it builds a grid, then fills in heights,
 * textures, rotations and holes. A HeightRange ties both directions together: heights come back
 * right only through the range they were stored with.
 */
#include "formats/heightmap.h"

#include "formats/map_picture_rows.h"
#include "model/number_text.h"
#include "model/rounding.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace elev {

namespace {

// Moves the signed 16-bit range onto the unsigned one: -32768 becomes 0, 0 becomes 32768 and 32767
// becomes 65535.
constexpr int32_t kSampleOffset = 32768;
constexpr double kTopSample = 65535.0;

// The 16-bit sample of a height; counts the heights that lie outside the range.
class HeightToSample {
  public:
    // A linear range must have low < high, or the scale divides by zero; ParseHeightRange and
    // RangeOfHeights both keep to that. The ends are subtracted as doubles because their
    // difference may not fit 32 bits.
    explicit HeightToSample(const HeightRange& r)
        : range_(r), scale_(kTopSample / (double(r.high) - double(r.low))) {}

    uint16_t operator()(int32_t h, int64_t& clamped) const {
        if (range_.offset) {
            // Without branches, so that whole rows go through vector instructions.
            const int64_t s = int64_t(h) + kSampleOffset;
            const int64_t kept = std::clamp<int64_t>(s, 0, 65535);
            // The comparison adds 0 or 1, so counting needs no branch either: height 40000 gives
            // 72768, is kept as 65535 and counts once.
            clamped += kept != s;
            return uint16_t(kept);
        }
        // Heights outside are settled before the scaling, so that the cast to 16 bits below cannot
        // wrap round.
        if (h < range_.low || h > range_.high) {
            ++clamped;
            return h < range_.low ? 0 : 65535;
        }
        // With a range of 0 to 1000 the scale is 65.535, so height 200 becomes sample 13107.
        return uint16_t(nearestInt((double(h) - range_.low) * scale_));
    }

  private:
    HeightRange range_;
    double scale_;
};

// The inverse of HeightToSample: in a range of 0 to 1000, sample 13107 gives 200 again. A range
// wider than 65535 units loses detail; at 131070 units each sample stands for two, so an odd
// height comes back one off.
int32_t SampleToHeight(uint16_t s, const HeightRange& r) {
    if (r.offset)
        return int32_t(s) - kSampleOffset;
    return int32_t(r.low + nearestInt(double(s) * (double(r.high) - double(r.low)) / kTopSample));
}

const char* LayerName(MapLayer layer) {
    switch (layer) {
    case MapLayer::Height:
        return "height";
    case MapLayer::Texture:
        return "texture";
    case MapLayer::Rotation:
        return "rotation";
    case MapLayer::Hole:
        return "hole";
    }
    return "";
}

} // namespace

std::string HeightRange::text() const {
    return offset ? std::string("offset") : std::to_string(low) + ":" + std::to_string(high);
}

std::optional<HeightRange> ParseHeightRange(std::string_view text) {
    if (text == "offset")
        return HeightRange{};
    // The colon that splits LOW from HIGH is the first one after LOW's digits.
    const size_t colon = text.find(':', 1);
    // The search starts at the second character, so a text that begins with its only colon, and an
    // empty one, end here.
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto low = ParseWholeNumber(text.substr(0, colon), INT32_MIN, INT32_MAX);
    const auto high = ParseWholeNumber(text.substr(colon + 1), INT32_MIN, INT32_MAX);
    // Equal ends are refused as well as reversed ones, since the scale divides by their
    // difference.
    if (!low || !high || *low >= *high)
        return std::nullopt;
    return HeightRange{false, int32_t(*low), int32_t(*high)};
}

HeightRange RangeOfHeights(const CellGrid& map) {
    // Without cells minmax_element would return the end pointer twice, which must not be read; any
    // valid range serves here.
    if (map.size() == 0)
        return HeightRange{false, 0, 1};
    const auto [lo, hi] = std::minmax_element(
        map.data(), map.data() + map.size(),
        [](const Cell& a, const Cell& b) { return a.height < b.height; });
    HeightRange r{false, lo->height, hi->height};
    // A flat map would give a range of no width. It grows upwards, so a map of height 7 gets 7:8,
    // and downwards only where one more would overflow.
    if (r.low == r.high) {
        if (r.high < INT32_MAX)
            ++r.high;
        else
            --r.low;
    }
    return r;
}

// The map is kept by reference, so it must outlive this object and stay unchanged while rows are
// made.
LayerRows::LayerRows(const CellGrid& map, MapLayer layer, const HeightRange& range, int bitDepth,
                     const PictureLayout& layout, const PictureSize& size)
    : map_(map), layer_(layer), range_(range), bitDepth_(bitDepth), layout_(layout), size_(size) {}

// Chooses how a cell becomes a sample once per row rather than once per cell, and leaves the walk
// over the cells to FillPictureRow. All changing state is local, which is what lets several
// threads call it on one object.
int64_t LayerRows::fill(int32_t row, uint16_t* samples) const {
    int64_t clamped = 0;
    const auto fillWith = [&](const auto& sampleOf) {
        return FillPictureRow(map_, layout_, size_.width, row, samples, sampleOf);
    };
    bool own = false;
    switch (layer_) {
    case MapLayer::Height: {
        const HeightToSample toSample(range_);
        if (bitDepth_ == 16)
            own = fillWith([&](const Cell& cell) { return toSample(cell.height, clamped); });
        else
            own = fillWith([&](const Cell& cell) {
                // Divides by 257 to the nearest whole number, as 65535 is 255 times 257: sample
                // 128 gives 0, 129 gives 1 and 65535 gives 255. The sum is worked out as an int,
                // so adding 128 does not overflow 16 bits.
                return uint16_t((toSample(cell.height, clamped) + 128) / 257);
            });
        break;
    }
    case MapLayer::Texture:
        own = fillWith([](const Cell& cell) { return uint16_t(cell.texture); });
        break;
    case MapLayer::Rotation:
        own = fillWith([](const Cell& cell) { return uint16_t(cell.rotation); });
        break;
    case MapLayer::Hole:
        own = fillWith([](const Cell& cell) { return uint16_t(cell.hole ? 255 : 0); });
        break;
    }
    // Rows below the map repeat its last one, whose heights are counted only where it is.
    return own ? clamped : 0;
}

LayerPicture PictureOfLayer(const CellGrid& map, MapLayer layer, const HeightRange& range,
                            int bitDepth) {
    LayerPicture out;
    GrayPicture& p = out.picture;
    p.width = map.width();
    p.height = map.height();
    p.bitDepth = bitDepth;
    p.samples.resize(size_t(p.width) * size_t(p.height));
    // The size is the map's own, so no row is padding and the clamped counts of all rows add up to
    // the map's total.
    const LayerRows rows(map, layer, range, bitDepth, PictureLayout{}, {p.width, p.height});
    for (int32_t r = 0; r < p.height; ++r)
        out.clamped += rows.fill(r, p.samples.data() + size_t(r) * size_t(p.width));
    return out;
}

// The view points into the picture, so it ends when the samples are resized or destroyed. On a
// big-endian machine the samples are no longer usable as numbers afterwards, and a second call
// would turn them back.
std::string_view RawSamples(GrayPicture& picture) {
    if constexpr (std::endian::native != std::endian::little)
        for (uint16_t& s : picture.samples)
            s = uint16_t(s << 8 | s >> 8);
    return {reinterpret_cast<const char*>(picture.samples.data()), picture.samples.size() * 2};
}

GrayPicture PictureFromRaw(std::string_view bytes, int32_t width, int32_t height) {
    GrayPicture p;
    p.width = width;
    p.height = height;
    p.bitDepth = 16;
    // The sample count comes from the bytes, not from width and height, so the caller must pass
    // two bytes for every pixel. An odd last byte is dropped.
    p.samples.resize(bytes.size() / 2);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p.samples.data(), bytes.data(), p.samples.size() * 2);
        return p;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (uint16_t& s : p.samples) {
        // The low byte comes first: bytes 0x34, 0x12 make 0x1234.
        s = uint16_t(in[0] | in[1] << 8);
        in += 2;
    }
    return p;
}

MapFromPicturesResult MapFromPictures(const MapPictures& pictures, const HeightRange& range,
                                      int64_t west, int64_t north,
                                      const std::function<void(CellGrid&)>& writeHeights) {
    MapFromPicturesResult result;
    const GrayPicture& heights = *pictures.heights;
    // X grows to the west, so the picture's last column has the lowest X: a width of 1024 with
    // west at 1023 puts east at 0. The sums are 64-bit so that the check below sees an overrun
    // before anything is narrowed to 32 bits.
    const int64_t east = west - heights.width + 1;
    const int64_t south = north - heights.height + 1;
    if (heights.width < 2 || heights.height < 2) {
        result.error = "a map needs at least 2 x 2 cells";
        return result;
    }
    if (east < INT32_MIN || west > INT32_MAX || south < INT32_MIN || north > INT32_MAX) {
        result.error = "the map would reach beyond the cell coordinates an elevdump can hold";
        return result;
    }
    // The highest sample each layer may hold; the limit for holes is the highest 16-bit value, so
    // no hole sample is ever refused.
    struct Layer {
        MapLayer layer;
        const GrayPicture* picture;
        unsigned limit;
    } layers[] = {{MapLayer::Texture, pictures.textures, 63},
                  {MapLayer::Rotation, pictures.rotations, 3},
                  {MapLayer::Hole, pictures.holes, 65535}};
    for (const Layer& l : layers) {
        if (l.picture == nullptr)
            continue;
        if (l.picture->width != heights.width || l.picture->height != heights.height) {
            result.badLayer = l.layer;
            result.error = "the " + std::string(LayerName(l.layer)) + " picture is " +
                           std::to_string(l.picture->width) + " x " +
                           std::to_string(l.picture->height) + ", the heights " +
                           std::to_string(heights.width) + " x " + std::to_string(heights.height);
            return result;
        }
        const auto high = std::find_if(l.picture->samples.begin(), l.picture->samples.end(),
                                       [&](uint16_t s) { return s > l.limit; });
        if (high != l.picture->samples.end()) {
            // The samples lie row by row, so the index splits into both coordinates: with a width
            // of 1024, index 2050 is column 2, row 2.
            const size_t at = size_t(high - l.picture->samples.begin());
            result.badLayer = l.layer;
            result.error = "the " + std::string(LayerName(l.layer)) + " " +
                           std::to_string(*high) + " at column " +
                           std::to_string(at % size_t(heights.width)) + ", row " +
                           std::to_string(at / size_t(heights.width)) + " is above " +
                           std::to_string(l.limit) + ", which an elevdump cannot hold";
            return result;
        }
    }

    CellGrid map(GridBounds{int32_t(east), int32_t(west), int32_t(south), int32_t(north)});
    const size_t width = size_t(heights.width);
    // A narrower sample spans the 16-bit range: 257 times an 8-bit one, 21845 times a 2-bit.
    const unsigned widen = heights.bitDepth >= 16 || heights.bitDepth < 1
                               ? 1
                               : 65535u / ((1u << heights.bitDepth) - 1);
    // Heights row by row in one tight loop each; the other layers only when given.
    if (writeHeights)
        writeHeights(map);
    // Picture rows run from west to east while X falls, so the cell pointer starts at the row's
    // west end, its last cell, and steps back as the sample index goes up. The loop is skipped
    // when writeHeights has already filled the heights.
    for (int32_t row = 0; row < heights.height && !writeHeights; ++row) {
        Cell* c = map.row(int32_t(north - row)) + (width - 1);
        const uint16_t* s = heights.samples.data() + size_t(row) * width;
        if (heights.bitDepth == 16 && range.offset)
            for (size_t col = 0; col < width; ++col, --c)
                c->height = int32_t(s[col]) - kSampleOffset;
        else if (heights.bitDepth == 16)
            for (size_t col = 0; col < width; ++col, --c)
                c->height = SampleToHeight(s[col], range);
        else
            for (size_t col = 0; col < width; ++col, --c)
                c->height = SampleToHeight(uint16_t(s[col] * widen), range);
    }
    // Makes the same backward walk for one of the other layers; a layer that was not given leaves
    // its cells as they are.
    const auto eachCell = [&](const GrayPicture* picture, auto apply) {
        if (picture == nullptr)
            return;
        for (int32_t row = 0; row < heights.height; ++row) {
            Cell* c = map.row(int32_t(north - row)) + (width - 1);
            const uint16_t* s = picture->samples.data() + size_t(row) * width;
            for (size_t col = 0; col < width; ++col, --c)
                apply(*c, s[col]);
        }
    };
    eachCell(pictures.textures, [](Cell& c, uint16_t s) { c.texture = uint8_t(s); });
    eachCell(pictures.rotations, [](Cell& c, uint16_t s) { c.rotation = uint8_t(s); });
    // A hole that writeHeights has set stays one, even where the hole picture has 0.
    eachCell(pictures.holes, [](Cell& c, uint16_t s) { c.hole = c.hole || s != 0; });
    // Both pictures are needed for this clash, because a missing one leaves 0 in its field. The
    // check follows the hole layer so that cells marked as holes there pass.
    if (pictures.textures != nullptr && pictures.rotations != nullptr) {
        for (int32_t row = 0; row < heights.height; ++row) {
            const Cell* c = map.row(int32_t(north - row)) + (width - 1);
            for (size_t col = 0; col < width; ++col, --c)
                if (!c->hole && c->texture == 62 && c->rotation == 3) {
                    result.badLayer = MapLayer::Texture;
                    result.error = "the cell at column " + std::to_string(col) + ", row " +
                                   std::to_string(row) +
                                   " has texture 62 and rotation 3, which an elevdump reads "
                                   "as a hole";
                    return result;
                }
        }
    }
    // The map is handed over only here, so each refusal above leaves the result without one.
    result.map = std::move(map);
    return result;
}

} // namespace elev
