/*
 * Checks the colour of single cells against worked tables for the gray height, coloured height and
 * texture modes. Solid and Hole build the cells, a ColourCase joins one to a zero level and an
 * expected colour, and ExpectShown sends it through CellColour and then Clamp. CellColour may
 * return components outside 0..255, such as 256 or a negative number, so further tests look at its
 * raw result and at the limiting done by PackArgb. Several rows sit on band edges or exact halves,
 * where halves round to even.
 */
#include "render/cell_colour.h"

#include <climits>
#include <gtest/gtest.h>
#include <ostream>

namespace elev {

// Lets gtest print colours as numbers. It stays outside the unnamed namespace because
// argument-dependent lookup from gtest searches elev but not an unnamed namespace inside it.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace {

// Leaves hole and rotation at the defaults of Cell, so the tables rely on a default cell being
// solid.
Cell Solid(int32_t height, uint8_t texture = 0) {
    Cell c;
    c.height = height;
    c.texture = texture;
    return c;
}

Cell Hole(int32_t height, uint8_t texture = 0) {
    Cell c = Solid(height, texture);
    c.hole = true;
    return c;
}

struct ColourCase {
    Cell cell;
    int32_t zeroLevel;
    Rgb shown; // after limiting to 0..255
};

// Limiting comes first, so a raw 255 and a raw 256 both pass as 255 here. The limited bytes go
// back into an Rgb so that a failure prints through the operator above.
void ExpectShown(MapMode mode, const ColourCase& k) {
    const Rgb8 got = Clamp(CellColour(k.cell, mode, k.zeroLevel));
    EXPECT_EQ((Rgb{got.r, got.g, got.b}), k.shown) << k.cell << " zero level " << k.zeroLevel;
}

// The gray level is (height + 32768) / 256, rounded: 32640 gives 255.5, which goes to the even
// 256. A hole keeps red and blue at 255 and takes about 0.8 of the level as green, so level 128
// gives 102.
TEST(CellColour, GrayHeightFollowsTheGrayLevelAndPinksHoles) {
    const ColourCase cases[] = {
        {Solid(-32768), 0, {0, 0, 0}},
        {Solid(0), 0, {128, 128, 128}},
        {Solid(32639), 0, {255, 255, 255}},
        {Solid(32640), 0, {255, 255, 255}}, // gray level 256
        {Solid(32767), 0, {255, 255, 255}},
        {Solid(-32768 + 128), 0, {0, 0, 0}}, // 0.5 rounds to even 0
        {Solid(-32768 + 384), 0, {2, 2, 2}}, // 1.5 rounds to even 2
        {Solid(-32768 + 129), 0, {1, 1, 1}},
        {Hole(0), 0, {255, 102, 255}},
        {Hole(32767), 0, {255, 205, 255}},
        {Hole(0, 40), 12300, {255, 102, 255}}, // zero level and texture play no part
        {Solid(40000), 0, {255, 255, 255}},    // above the range: limited to 255
        {Solid(-40000), 0, {0, 0, 0}},         // below the range: negative, limited to 0
        {Hole(-40000), 0, {255, 0, 255}},
        {Solid(INT32_MAX), 0, {255, 255, 255}},
        {Hole(INT32_MIN), 0, {255, 0, 255}},
    };
    for (const auto& k : cases)
        ExpectShown(MapMode::GrayHeight, k);
}

TEST(CellColour, GrayLevelOf256IsComputedAndOnlyLimitedWhenShown) {
    const Rgb raw = CellColour(Solid(32767), MapMode::GrayHeight, 0);
    EXPECT_EQ(raw, (Rgb{256, 256, 256}));
    EXPECT_EQ(PackArgb(raw), 0xFFFFFFFFu);
    // -40000 is 7232 below the range, about -28 gray levels.
    const Rgb below = CellColour(Solid(-40000), MapMode::GrayHeight, 0);
    EXPECT_LT(below.r, 0);
    EXPECT_EQ(PackArgb(below), 0xFF000000u);
}

// Four bands of U = (32768 - Z) / 4 heights lie above zero level Z and three of D = (-32768 - Z) /
// 3 below it. Height 100 gives f = 100 * 256 / 8192, rounded to 3, so red is 3 and green 191 + 3 /
// 4, rounded to 192. Z itself is pure green and belongs to neither ramp: its neighbours drop to
// 191 and 127.
TEST(CellColour, ColourHeightBandsAroundZeroLevelZero) {
    // U = 8192, D = -10923.
    const ColourCase cases[] = {
        {Solid(0), 0, {0, 255, 0}},
        {Solid(1), 0, {0, 191, 0}},
        {Solid(100), 0, {3, 192, 0}},
        {Solid(8191), 0, {255, 255, 0}},  // f = 256 at the top of Up 1
        {Solid(8192), 0, {255, 255, 0}},  // start of Up 2
        {Solid(12288), 0, {255, 127, 0}}, // middle of Up 2
        {Solid(16383), 0, {255, 0, 0}},   // 255 - 256 limited to 0
        {Solid(16384), 0, {255, 0, 0}},
        {Solid(20480), 0, {255, 0, 128}},
        {Solid(24576), 0, {255, 0, 255}},
        {Solid(32767), 0, {255, 255, 255}},
        {Solid(32768), 0, {0, 0, 0}},
        {Solid(INT32_MAX), 0, {0, 0, 0}},
        {Solid(-1), 0, {0, 127, 0}},
        {Solid(-100), 0, {0, 128, 2}},
        {Solid(-128), 0, {0, 128, 3}}, // f = 3: 128.5 rounds to even 128
        {Solid(-10923), 0, {0, 255, 255}},
        {Solid(-10924), 0, {0, 255, 255}}, // start of Down 2
        {Solid(-21846), 0, {0, 0, 255}},
        {Solid(-21847), 0, {0, 0, 255}}, // start of Down 3
        {Solid(-32768), 0, {0, 0, 0}},
        {Solid(-32769), 0, {0, 0, 0}},
        {Solid(INT32_MIN), 0, {0, 0, 0}},
    };
    for (const auto& k : cases)
        ExpectShown(MapMode::ColourHeight, k);
}

// Here one side is squeezed into bands of 17 or 23 heights, so one height moves f by 11 to 15.
// Down 3 scales f to 255 instead of 256: -32768 is 22 below Z + 2D = -32746, giving f = 244 and
// blue 255 - 244 = 11.
TEST(CellColour, ColourHeightAtTheEndsOfTheZeroLevelRange) {
    // Zero level 32700: U = 17, D = -21823. Zero level -32700: U = 16367, D = -23.
    const ColourCase cases[] = {
        {Solid(32700), 32700, {0, 255, 0}},
        {Solid(32701), 32700, {15, 195, 0}},    // f = nearest(256 / 17) = 15
        {Solid(32716), 32700, {241, 251, 0}},   // Z + U - 1: still Up 1
        {Solid(32717), 32700, {255, 255, 0}},   // Z + U: Up 2
        {Solid(32750), 32700, {255, 0, 241}},   // Z + 2U + 16: Up 3, f = 241
        {Solid(32767), 32700, {255, 241, 255}}, // Up 4
        {Solid(32699), 32700, {0, 127, 0}},
        {Solid(32700 - 21823), 32700, {0, 255, 255}},
        {Solid(-32768), 32700, {0, 0, 0}}, // Down 3 ends in black
        {Solid(-32700), -32700, {0, 255, 0}},
        {Solid(-32699), -32700, {0, 191, 0}},
        {Solid(-32700 + 16367), -32700, {255, 255, 0}}, // Z + U: Up 2
        {Solid(32767), -32700, {255, 255, 255}},
        {Solid(-32723), -32700, {0, 255, 255}}, // Z + D
        {Solid(-32746), -32700, {0, 0, 255}},   // Z + 2D
        {Solid(-32768), -32700, {0, 0, 11}},    // f = nearest(22 * 255 / 23) = 244
        {Solid(-32769), -32700, {0, 0, 0}},
    };
    for (const auto& k : cases)
        ExpectShown(MapMode::ColourHeight, k);
}

// The gray shown is about 0.6 of the gray level: height 0 has level 128 and shows 77.
TEST(CellColour, ColourHeightHolesAreGrayWhateverTheZeroLevel) {
    const ColourCase cases[] = {
        {Hole(0), 0, {77, 77, 77}},
        {Hole(0), 32700, {77, 77, 77}},
        {Hole(0), -32700, {77, 77, 77}},
        {Hole(500), 500, {78, 78, 78}}, // the height equals the zero level: gray, not green
        {Hole(-32768), 0, {0, 0, 0}},   // K = nearest(0.2)
        {Hole(32767), 0, {154, 154, 154}},
        {Hole(-40000), 0, {0, 0, 0}},      // negative gray level, limited to 0
        {Hole(70000), 0, {241, 241, 241}}, // gray level 401
    };
    for (const auto& k : cases)
        ExpectShown(MapMode::ColourHeight, k);
}

// A hole is black even with texture 0, which is white on a solid cell.
TEST(CellColour, TextureModeUsesThePaletteAndIgnoresHeight) {
    const ColourCase cases[] = {
        {Solid(0, 0), 0, {255, 255, 255}},  {Solid(-32768, 0), 0, {255, 255, 255}},
        {Solid(99999, 1), 0, {255, 0, 0}},  {Solid(0, 25), 0, {84, 164, 164}},
        {Solid(0, 30), 0, {84, 164, 84}},   {Solid(0, 31), 0, {167, 0, 0}},
        {Solid(0, 24), 0, {84, 0, 84}},     {Solid(0, 61), 0, {84, 84, 84}},
        {Solid(0, 62), 0, {191, 191, 191}}, {Solid(0, 63), 0, {0, 0, 0}},
        {Solid(0, 255), 0, {0, 0, 0}},      {Hole(0, 0), 0, {0, 0, 0}},
        {Hole(0, 62), 0, {0, 0, 0}},
    };
    for (const auto& k : cases)
        ExpectShown(MapMode::Texture, k);
}

TEST(CellColour, RotationNeverChangesTheColour) {
    for (MapMode mode : {MapMode::GrayHeight, MapMode::ColourHeight, MapMode::Texture}) {
        Cell c = Solid(1234, 17);
        const Rgb plain = CellColour(c, mode, 0);
        for (int r : {1, 2, 3, 200}) {
            c.rotation = uint8_t(r);
            EXPECT_EQ(CellColour(c, mode, 0), plain);
        }
    }
}

// By the formula for U, the band height is 0.25 at zero level 32767, 0 at 32768 and negative
// beyond, and height minus zero level can leave 32 bits, as in 32767 - INT32_MIN. Just the upper
// limit of 256 is checked; negative components pass.
TEST(CellColour, ZeroLevelOutsideTheDialogRangeStillGivesAColour) {
    // The dialog never sets these, but the colouring must not fail on them.
    for (int32_t z : {32767, 32768, 40000, -32768, -40000, INT32_MAX, INT32_MIN}) {
        for (int32_t h : {-32768, -1, 0, 1, 32767, z}) {
            const Rgb c = CellColour(Solid(h), MapMode::ColourHeight, z);
            EXPECT_LE(c.r, 256);
            EXPECT_LE(c.g, 256);
            EXPECT_LE(c.b, 256);
        }
    }
}

// Limiting must come before packing, since 256 needs nine bits and would spill into the
// neighbouring component.
TEST(PackArgb, OpaqueRedGreenBlueWithComponentsLimited) {
    EXPECT_EQ(PackArgb({0x12, 0x34, 0x56}), 0xFF123456u);
    EXPECT_EQ(PackArgb({256, -3, 255}), 0xFFFF00FFu);
    EXPECT_EQ(PackArgb({0, 0, 0}), 0xFF000000u);
    EXPECT_EQ(Clamp({256, -1, 7}), (Rgb8{255, 0, 7}));
}

} // namespace
} // namespace elev
