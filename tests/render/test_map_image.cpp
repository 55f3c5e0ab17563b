/*
 * Checks that whole pictures drawn by ColourGrid agree, pixel by pixel, with CellColour and
 * PackArgb applied to the cell each pixel shows. Render colours a grid into a prefilled Image, and
 * ExpectEveryPixelIsTheCellColour walks the result with x and y both running backwards from their
 * maxima. Grids of different sizes exercise the table path and the path below its threshold.
 * Further tests fix the orientation, the stride, a single cell and maps at extreme coordinates,
 * where ColourGridPart must also build the same picture one row at a time.
 */
#include "render/map_image.h"
#include "support/corner_maps.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace elev {
namespace {

// Heights at every band edge of the zero levels below, the ends of the drawn range and
// beyond it on both sides.
std::vector<int32_t> InterestingHeights() {
    std::vector<int32_t> hs = {
        INT32_MIN,    INT32_MIN + 1, -1000000, -40000, -32770, -32769, -32768, -32767,
        -32767 + 128, -21847,        -21846,   -21845, -10924, -10923, -10922, -1000,
        -101,         -100,          -1,       0,      1,      100,    8191,   8192,
        16383,        16384,         24575,    24576,  32639,  32640,  32700,  32701,
        32716,        32750,         32751,    32766,  32767,  32768,  32769,  40000,
        1000000,      INT32_MAX - 1, INT32_MAX};
    // 97 has no common factor with 256, so the samples fall at varying offsets within the
    // 256-height gray steps instead of repeating one.
    for (int32_t h = -32768; h <= 32767; h += 97)
        hs.push_back(h);
    return hs;
}

// A grid big enough for ColourGrid's table path, holding every interesting height as a
// solid cell and as a hole, with varied textures and rotations, placed at negative and
// positive coordinates.
CellGrid InterestingGrid() {
    // The list has 719 entries and the grid 600 * 300 = 180000 cells, so the heights are gone
    // through about 250 times. Every third pass makes holes, starting with the second: cell n =
    // 719 has the first height again, now as a hole. The texture shifts by 7 more per pass, so a
    // height meets different textures.
    const auto hs = InterestingHeights();
    CellGrid g(GridBounds{-300, 299, -150, 149});
    size_t n = 0;
    for (int32_t y = g.minY(); y <= g.maxY(); ++y) {
        for (int32_t x = g.minX(); x <= g.maxX(); ++x, ++n) {
            Cell& c = g.at(x, y);
            c.height = hs[n % hs.size()];
            c.texture = uint8_t((n / hs.size() * 7 + n) % 256);
            c.rotation = uint8_t(n % 4);
            c.hole = (n / hs.size()) % 3 == 1;
        }
    }
    return g;
}

// The stride counts pixels, not bytes, and may exceed the grid width; at() can therefore also read
// the padding to the right of a row.
struct Image {
    std::vector<uint32_t> pixels;
    ptrdiff_t stride;
    uint32_t at(int64_t col, int64_t row) const { return pixels[size_t(row * stride + col)]; }
};

Image Render(const CellGrid& g, MapMode mode, int32_t zero, ptrdiff_t extraStride = 0) {
    Image img;
    img.stride = g.width() + extraStride;
    // PackArgb always gives alpha 0xFF, so this filler with alpha 0x12 can't pass for a coloured
    // cell, and a pixel left unwritten shows up as a mismatch.
    img.pixels.assign(size_t(img.stride * g.height()), 0x12345678u);
    ColourGrid(g, mode, zero, img.pixels.data(), img.stride);
    return img;
}

// Pixel (col, row) shows cell (MaxX - col, MaxY - row).
void ExpectEveryPixelIsTheCellColour(const CellGrid& g, MapMode mode, int32_t zero,
                                     const Image& img) {
    // All mismatches are counted but just the first five are reported one by one, so a broken mode
    // doesn't flood the log.
    int mismatches = 0;
    for (int64_t row = 0; row < g.height(); ++row) {
        for (int64_t col = 0; col < g.width(); ++col) {
            // The subtraction runs in 64 bits because col and row are int64_t; the result lies
            // within the grid, so narrowing it is exact.
            const Cell& c = g.at(int32_t(g.maxX() - col), int32_t(g.maxY() - row));
            const uint32_t want = PackArgb(CellColour(c, mode, zero));
            if (img.at(col, row) != want && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << col << "," << row << " " << c << " mode " << int(mode)
                              << " zero " << zero;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ColourGrid, EveryPixelEqualsItsCellColourInEveryModeAndZeroLevel) {
    const CellGrid big = InterestingGrid();
    CellGrid small(GridBounds{5, 40, -7, 9}); // below the table threshold
    const auto hs = InterestingHeights();
    // The 36 * 17 = 612 cells step through the 719 heights by 5. As 5 and 719 share no factor, no
    // list entry is used twice, and the picks spread over the whole list.
    for (size_t i = 0; i < small.size(); ++i) {
        small.data()[i].height = hs[(i * 5) % hs.size()];
        small.data()[i].hole = i % 4 == 0;
        small.data()[i].texture = uint8_t(i * 3);
    }
    const CellGrid* const grids[] = {&big, &small};
    for (MapMode mode : {MapMode::GrayHeight, MapMode::ColourHeight, MapMode::Texture}) {
        for (int32_t zero : {0, 100, -100, 12300, 32700, -32700}) {
            for (const CellGrid* g : grids)
                ExpectEveryPixelIsTheCellColour(*g, mode, zero, Render(*g, mode, zero));
        }
    }
}

// Three marked corners differ from the default cell, so a picture mirrored or turned would put a
// marked colour in the wrong corner. The unmarked values matter too: height 0 must show as gray
// 0x80 and texture 0 as white.
TEST(ColourGrid, TopLeftIsNorthWestAndBottomRightSouthEast) {
    // A small grid and one large enough for the table path, also at the ends of the 32-bit
    // coordinate range.
    for (const GridBounds& bounds :
         {GridBounds{-3, 4, 10, 12}, GridBounds{-400, 399, -100, 99},
          GridBounds{INT32_MAX - 7, INT32_MAX, INT32_MIN, INT32_MIN + 2},
          GridBounds{INT32_MIN, INT32_MIN + 799, INT32_MAX - 199, INT32_MAX},
          GridBounds{INT32_MAX - 799, INT32_MAX, INT32_MIN, INT32_MIN + 199}}) {
        CellGrid g(bounds);
        g.at(g.maxX(), g.maxY()).height = 32767;  // north-west: white in gray mode
        g.at(g.minX(), g.minY()).height = -32768; // south-east: black
        g.at(g.minX(), g.maxY()).texture = 1;     // north-east: red in texture mode
        g.at(g.maxX(), g.minY()).texture = 3;     // south-west: blue
        const Image gray = Render(g, MapMode::GrayHeight, 0);
        const int64_t right = g.width() - 1, bottom = g.height() - 1;
        EXPECT_EQ(gray.at(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(gray.at(right, bottom), 0xFF000000u);
        EXPECT_EQ(gray.at(right, 0), 0xFF808080u);
        const Image tex = Render(g, MapMode::Texture, 0);
        EXPECT_EQ(tex.at(right, 0), 0xFFFF0000u);
        EXPECT_EQ(tex.at(0, bottom), 0xFF0000FFu);
        EXPECT_EQ(tex.at(0, 0), 0xFFFFFFFFu);
    }
}

// With 3 extra pixels the stride is 603, so columns 600 to 602 of each row must keep the filler.
// The cells are then compared as well, since a wrong row step would shift them.
TEST(ColourGrid, WritesOnlyTheCellsOfEachRowWhenTheStrideIsWider) {
    const CellGrid g = InterestingGrid();
    const Image img = Render(g, MapMode::ColourHeight, 0, 3);
    for (int64_t row = 0; row < g.height(); ++row)
        for (int64_t col = g.width(); col < img.stride; ++col)
            ASSERT_EQ(img.at(col, row), 0x12345678u) << row;
    ExpectEveryPixelIsTheCellColour(g, MapMode::ColourHeight, 0, img);
}

TEST(ColourGrid, SingleCellGrid) {
    CellGrid g(GridBounds{5, 5, -7, -7});
    g.at(5, -7).height = 0;
    const Image img = Render(g, MapMode::ColourHeight, 0);
    EXPECT_EQ(img.at(0, 0), 0xFF00FF00u);
}

// The same pattern is coloured at the origin and at each corner, and the pictures must be
// identical, as the position of a map must not affect its colours.
TEST(MapImage, MapsAtTheCornersOfTheCoordinatesAreColouredWhole) {
    const CellGrid origin = CornerPatternAtOrigin();
    const size_t cells = origin.size();
    for (MapMode mode : {MapMode::GrayHeight, MapMode::ColourHeight, MapMode::Texture}) {
        std::vector<uint32_t> expected(cells);
        ColourGrid(origin, mode, 0, expected.data(), origin.width());
        for (const CornerMap& corner : kCornerMaps) {
            SCOPED_TRACE(corner.name);
            const CellGrid map = CornerPattern(corner.bounds);
            // One guard pixel follows the picture to reveal a write past its end; it is removed
            // before the comparison because vectors of different length never compare equal.
            std::vector<uint32_t> pixels(cells + 1, 0xDEADBEEF);
            ColourGrid(map, mode, 0, pixels.data(), map.width());
            EXPECT_EQ(pixels.back(), 0xDEADBEEF) << "written past the picture";
            pixels.pop_back();
            EXPECT_EQ(pixels, expected);
            // Row by row, as a redraw of changed cells does.
            std::vector<uint32_t> parts(cells);
            CellPixels colours;
            // ColourGridPart takes no mode or zero level, so the colouring has to be set here
            // before the first row is drawn.
            colours.setColouring(mode, 0);
            // y is 64 bits wide so that the loop can end when maxY is INT32_MAX; a 32-bit counter
            // would overflow. Each call gets the start of the whole picture, not of its row, so
            // the part must find its own place in it.
            for (int64_t y = map.minY(); y <= map.maxY(); ++y)
                ColourGridPart(map, GridBounds{map.minX(), map.maxX(), int32_t(y), int32_t(y)},
                               colours, parts.data(), map.width());
            EXPECT_EQ(parts, expected);
        }
    }
}

} // namespace
} // namespace elev
