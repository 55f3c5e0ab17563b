#include "render/overview_scale.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace elev {
namespace {

constexpr int64_t kSide = 256;

OverviewScale Scale(int64_t w, int64_t h) {
    return OverviewScale::ForPicture(w, h, kSide);
}

// A picture that fits is enlarged by the largest whole factor; a longer one is reduced by the
// smallest block that brings its longer side under the limit, the last blocks cut short.
TEST(OverviewScale, SizesFitTheLongerSideIntoTheLimit) {
    struct Case {
        int64_t w, h;
        int64_t cellsPerPixel, pixelsPerCell;
        int64_t reducedW, reducedH, windowW, windowH;
    };
    const Case cases[] = {
        {1, 1, 1, 256, 1, 1, 256, 256},       // a one-cell map fills the window
        {3, 2, 1, 85, 3, 2, 255, 170},        // enlarged, the factor rounded down
        {128, 128, 1, 2, 128, 128, 256, 256}, // one page
        {64, 48, 1, 4, 64, 48, 256, 192},     // wider than long
        {256, 64, 1, 1, 256, 64, 256, 64},    // exactly the limit
        {257, 1, 2, 1, 129, 1, 129, 1},       // one cell more: halved, the last block short
        {128, 1536, 6, 1, 22, 256, 22, 256},  // longer than wide
        {1026, 10, 5, 1, 206, 2, 206, 2},     // the last column of blocks one pixel wide
        {16384, 16384, 64, 1, 256, 256, 256, 256},
    };
    for (const Case& k : cases) {
        const OverviewScale s = Scale(k.w, k.h);
        SCOPED_TRACE(testing::Message() << k.w << " x " << k.h);
        EXPECT_EQ(s.cellsPerPixel, k.cellsPerPixel);
        EXPECT_EQ(s.pixelsPerCell, k.pixelsPerCell);
        EXPECT_EQ(s.reducedWidth(), k.reducedW);
        EXPECT_EQ(s.reducedHeight(), k.reducedH);
        EXPECT_EQ(s.windowWidth(), k.windowW);
        EXPECT_EQ(s.windowHeight(), k.windowH);
        EXPECT_LE(std::max(s.windowWidth(), s.windowHeight()), kSide);
        // every picture pixel lies in a block, and no block lies wholly beyond the picture
        EXPECT_GE(s.reducedWidth() * s.cellsPerPixel, k.w);
        EXPECT_LT((s.reducedWidth() - 1) * s.cellsPerPixel, k.w);
        EXPECT_GE(s.reducedHeight() * s.cellsPerPixel, k.h);
        EXPECT_LT((s.reducedHeight() - 1) * s.cellsPerPixel, k.h);
    }
    const OverviewScale none = Scale(0, 7);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.windowWidth(), 0);
    EXPECT_EQ(none.windowHeight(), 0);
    EXPECT_EQ(none.picturePixelAt({10, 10}), (PixelPoint{0, 0}));
}

// A window pixel points at the middle of its block; at the edges the middle of a short block
// is held on the picture, and a pointer beside the window counts as on its nearest edge.
TEST(OverviewScale, WindowPixelPointsAtTheMiddleOfItsBlockHeldToThePicture) {
    struct Case {
        int64_t w, h;
        PixelPoint window, picture;
    };
    const Case cases[] = {
        {1026, 10, {0, 0}, {2, 2}},
        {1026, 10, {204, 1}, {1022, 7}},     // a whole block: its middle
        {1026, 10, {205, 1}, {1025, 7}},     // the one-pixel block: its only pixel
        {1026, 10, {-40, 99}, {2, 7}},       // beside the window, left and below
        {1026, 10, {500, -3}, {1025, 2}},    // right and above
        {257, 1, {128, 0}, {256, 0}},        // the last block has one pixel of two
        {128, 1536, {21, 255}, {127, 1533}}, // the last column of blocks is 2 of 6 pixels wide
        {1, 1, {0, 0}, {0, 0}},              // a one-cell map: every click is on the cell
        {1, 1, {255, 255}, {0, 0}},
        {1, 1, {300, -1}, {0, 0}},
        {3, 2, {84, 85}, {0, 1}},   // enlarged: the last window pixel of a cell
        {3, 2, {85, 84}, {1, 0}},   // and the first of the next
        {3, 2, {255, 170}, {2, 1}}, // just past the window's far corner
    };
    for (const Case& k : cases)
        EXPECT_EQ(Scale(k.w, k.h).picturePixelAt(k.window), k.picture)
            << k.w << " x " << k.h << " at " << k.window;
}

// Back from the picture pixel a window pixel points at, every window pixel lands on the
// top-left pixel of the block that it is in.
TEST(OverviewScale, PointedPixelLeadsBackToTheSameBlock) {
    const std::pair<int64_t, int64_t> sizes[] = {{1, 1},      {3, 2},     {257, 1},
                                                 {128, 1536}, {1026, 10}, {100, 3}};
    for (const auto& [w, h] : sizes) {
        const OverviewScale s = Scale(w, h);
        const int64_t m = s.pixelsPerCell;
        for (int64_t y = 0; y < s.windowHeight(); ++y)
            for (int64_t x = 0; x < s.windowWidth(); ++x) {
                const PixelPoint p = s.picturePixelAt({x, y});
                ASSERT_EQ(s.windowPixelOf(p), (PixelPoint{x / m * m, y / m * m}))
                    << w << " x " << h << " window pixel " << x << ", " << y;
            }
    }
}

// The blocks that hold a part of a picture rectangle, after clipping it to the picture, and
// the window pixels that show them.
TEST(OverviewScale, RectanglesCoverTheBlocksTheyTouch) {
    const OverviewScale reduced = Scale(1026, 10); // blocks of 5
    struct Case {
        PixelRect picture, blocks;
    };
    const Case cases[] = {
        {{0, 0, 1026, 10}, {0, 0, 206, 2}},       // the whole picture
        {{1025, 9, 1, 1}, {205, 1, 1, 1}},        // the last pixel
        {{4, 4, 2, 2}, {0, 0, 2, 2}},             // across a block corner
        {{5, 5, 5, 5}, {1, 1, 1, 1}},             // exactly one block
        {{-10, -10, 11, 11}, {0, 0, 1, 1}},       // reaching past the top-left corner
        {{1020, 0, 100, 1}, {204, 0, 2, 1}},      // and past the right edge
        {{-50, -50, 5000, 5000}, {0, 0, 206, 2}}, // around the whole picture
        {{1026, 0, 5, 5}, {}},                    // beside the picture
        {{0, -5, 10, 5}, {}},                     // above it
        {{3, 3, 0, 4}, {}},                       // no pixels
    };
    for (const Case& k : cases) {
        EXPECT_EQ(reduced.blocksMeeting(k.picture), k.blocks) << k.picture;
        // one window pixel per block at this size
        EXPECT_EQ(reduced.windowRectOf(k.blocks), k.blocks);
    }
    const OverviewScale enlarged = Scale(64, 48); // each pixel 4 x 4 window pixels
    EXPECT_EQ(enlarged.blocksMeeting({3, 2, 2, 1}), (PixelRect{3, 2, 2, 1}));
    EXPECT_EQ(enlarged.windowRectOf({3, 2, 2, 1}), (PixelRect{12, 8, 8, 4}));
    EXPECT_EQ(enlarged.windowRectOf(enlarged.blocksMeeting({0, 0, 64, 48})),
              (PixelRect{0, 0, enlarged.windowWidth(), enlarged.windowHeight()}));
}

} // namespace
} // namespace elev
