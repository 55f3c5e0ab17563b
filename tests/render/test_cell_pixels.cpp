#include "render/cell_pixels.h"

#include <climits>
#include <gtest/gtest.h>

namespace elev {
namespace {

// The table path must give what CellColour gives, in every mode, for solid cells and holes,
// inside and beyond the 16-bit heights, and follow a change of the colouring.
TEST(CellPixels, AgreeWithCellColourInEveryColouring) {
    const int32_t heights[] = {INT32_MIN, -40000, -32769, -32768, -32767, -101,  -1,    0,
                               1,         8191,   8192,   32766,  32767,  32768, 40000, INT32_MAX};
    CellPixels pixels;
    for (MapMode mode : {MapMode::ColourHeight, MapMode::GrayHeight, MapMode::Texture})
        for (int32_t zero : {0, -2500, 12000}) {
            pixels.setColouring(mode, zero);
            for (int32_t h : heights)
                for (int t : {0, 5, 62, 63, 255})
                    for (bool hole : {false, true}) {
                        const Cell c{h, uint8_t(t), uint8_t(t & 3), hole, 0};
                        ASSERT_EQ(pixels.pixel(c), PackArgb(CellColour(c, mode, zero)))
                            << int(mode) << " " << zero << " " << h << " " << t << " " << hole;
                    }
        }
}

} // namespace
} // namespace elev
