/*
 * Tests turning and flipping a paste layer's block, in two families of functions. Rotate and the
 * plain flips, like the block functions RotateBlock, FlipBlockVertical and FlipBlockHorizontal,
 * send heights one step further than texture, rotation and hole, so the result gains a row or
 * column. The InPlace functions move whole cells and keep their number. Most layer tests float a
 * small block through Floating, apply an operation and compare cells, placement or rotation count.
 * Index i grows to the west and j to the north, so (0, 0) is the south-east cell.
 */
#include "clipboard/paste_layer.h"
#include "clipboard/rotate_flip.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

constexpr int32_t kA = 111, kB = 222;
constexpr uint8_t kTexA = 7, kTexB = 9;

// Two columns, one row: heights a (i = 0) and b (i = 1), textures A and B, rotations 0 and 3.
CellGrid TwoByOne() {
    CellGrid g = CellGrid::block(2, 1);
    // The fields are height, texture, rotation and hole, in that order.
    g.at(0, 0) = Cell{kA, kTexA, 0, false};
    g.at(1, 0) = Cell{kB, kTexB, 3, false};
    return g;
}

PasteLayer Floating(CellGrid block, int64_t left = 10, int64_t top = 10) {
    PasteLayer layer;
    // EXPECT_TRUE is used because ASSERT_TRUE returns without a value, which a function returning
    // a layer does not allow.
    EXPECT_TRUE(layer.loadFragment(std::move(block), left, top));
    return layer;
}

TEST(RotateFlip, RotateOfTheTwoByOneBlock) {
    PasteLayer layer = Floating(TwoByOne());
    EXPECT_EQ(RotationLabel(layer.rotationCount()), "0");
    ASSERT_TRUE(Rotate(layer));
    const CellGrid& s = layer.buffer();
    ASSERT_EQ(s.bounds(), (GridBounds{0, 0, 0, 2})); // one column, three rows
    // With U1 = 1 as the highest column, the height of (i, 0) goes to row U1 + 1 - i and its other
    // fields to row U1 - i. So kA lands in row 2 and its texture in row 1, beside kB; row 0
    // receives no height and stays 0. The rotations turn from 0 to 1 and from 3 to 0.
    EXPECT_EQ(s.at(0, 2), (Cell{kA, 0, 0, false}));
    EXPECT_EQ(s.at(0, 1), (Cell{kB, kTexA, 1, false}));
    EXPECT_EQ(s.at(0, 0), (Cell{0, kTexB, 0, false}));
    EXPECT_EQ(RotationLabel(layer.rotationCount()), "1");
    // The north-west corner stays on its cell; the south and east edges move.
    EXPECT_EQ(layer.left(), 10);
    EXPECT_EQ(layer.top(), 10);
    // A layer covers columns left - width to left - 1 and rows top - height to top - 1, so the
    // cover changes from columns 8..9, row 9 to column 9, rows 7..9.
    EXPECT_EQ(layer.geometry(), (OutlineBox{10, 10, 1, 3}));
}

TEST(RotateFlip, HorizontalFlipOfTheTwoByOneBlock) {
    PasteLayer layer = Floating(TwoByOne());
    ASSERT_TRUE(FlipHorizontal(layer));
    const CellGrid& s = layer.buffer();
    ASSERT_EQ(s.bounds(), (GridBounds{0, 2, 0, 0})); // three columns, one row
    // Heights go to column 2 - i and the other fields to column 1 - i. Unlike a turn, the flip
    // leaves the rotation value alone, so the 3 stays 3.
    EXPECT_EQ(s.at(2, 0), (Cell{kA, 0, 0, false}));
    EXPECT_EQ(s.at(1, 0), (Cell{kB, kTexA, 0, false}));
    EXPECT_EQ(s.at(0, 0), (Cell{0, kTexB, 3, false}));
    EXPECT_EQ(layer.rotationCount(), 0); // the flips do not count
}

TEST(RotateFlip, VerticalFlipOfAOneRowBlock) {
    CellGrid row = CellGrid::block(3, 1);
    for (int32_t i = 0; i < 3; ++i)
        row.at(i, 0) = Cell{100 + i, uint8_t(20 + i), uint8_t(i), i == 1};
    PasteLayer layer = Floating(std::move(row));
    ASSERT_TRUE(FlipVertical(layer));
    const CellGrid& s = layer.buffer();
    ASSERT_EQ(s.bounds(), (GridBounds{0, 2, 0, 1}));
    for (int32_t i = 0; i < 3; ++i) {
        // The single row splits in two: heights go to row U2 + 1 - j = 1, the other fields to row
        // U2 - j = 0.
        EXPECT_EQ(s.at(i, 1), (Cell{100 + i, 0, 0, false}));                   // heights only
        EXPECT_EQ(s.at(i, 0), (Cell{0, uint8_t(20 + i), uint8_t(i), i == 1})); // the rest
    }
}

TEST(RotateFlip, TheTableOnALargerBlock) {
    // 3 columns x 2 rows with distinct values: every target of the table, checked directly.
    CellGrid p = CellGrid::block(3, 2);
    // Heights and textures run 1, 2, 11, 12, 21, 22. None is zero, so a value that was not written
    // cannot pass for a moved one.
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 2; ++j)
            p.at(i, j) =
                Cell{10 * i + j + 1, uint8_t(10 * i + j + 1), uint8_t(i + j), (i + j) % 2 == 1};
    // Highest column and row index of the source, not its width and height.
    const int32_t u1 = 2, u2 = 1;

    const CellGrid r = RotateBlock(p);
    ASSERT_EQ(r.bounds(), (GridBounds{0, u2, 0, u1 + 1}));
    const CellGrid v = FlipBlockVertical(p);
    ASSERT_EQ(v.bounds(), (GridBounds{0, u1, 0, u2 + 1}));
    const CellGrid h = FlipBlockHorizontal(p);
    ASSERT_EQ(h.bounds(), (GridBounds{0, u1 + 1, 0, u2}));
    for (int32_t i = 0; i <= u1; ++i)
        for (int32_t j = 0; j <= u2; ++j) {
            // For (2, 1), height 22 goes to r(1, 1) while texture 22 goes to r(1, 0), where
            // rotation 3 has become 0. The vertical flip puts them at v(2, 1) and v(2, 0), the
            // horizontal one at h(1, 1) and h(0, 1).
            const Cell& c = p.at(i, j);
            EXPECT_EQ(r.at(j, u1 + 1 - i).height, c.height);
            EXPECT_EQ(r.at(j, u1 - i).texture, c.texture);
            EXPECT_EQ(r.at(j, u1 - i).hole, c.hole);
            EXPECT_EQ(r.at(j, u1 - i).rotation, TurnedRotation(c.rotation));
            EXPECT_EQ(v.at(i, u2 + 1 - j).height, c.height);
            EXPECT_EQ(v.at(i, u2 - j).texture, c.texture);
            EXPECT_EQ(v.at(i, u2 - j).rotation, c.rotation);
            EXPECT_EQ(h.at(u1 + 1 - i, j).height, c.height);
            EXPECT_EQ(h.at(u1 - i, j).texture, c.texture);
            EXPECT_EQ(h.at(u1 - i, j).hole, c.hole);
        }
    // Unwritten elements are zero: row 0's heights and the top row's attributes after Rotate.
    for (int32_t x = 0; x <= u2; ++x) {
        EXPECT_EQ(r.at(x, 0).height, 0);
        // The row's own height is put into the expected cell, so only texture, rotation and hole
        // are really compared.
        EXPECT_EQ(r.at(x, u1 + 1), (Cell{r.at(x, u1 + 1).height, 0, 0, false}));
    }
    // The north-east corner P(0, U2) goes to the new north-west corner S(U2, U1).
    EXPECT_EQ(r.at(u2, u1).texture, p.at(0, u2).texture);
}

TEST(RotateFlip, FourTurnsGrowTheBlockByTwoEachWayAndCountBackToZero) {
    CellGrid p = CellGrid::block(4, 3);
    PasteLayer layer = Floating(std::move(p));
    std::string labels;
    // Each turn makes W x H into H x (W + 1): 4 x 3, 3 x 5, 5 x 4, 4 x 6, 6 x 5.
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(Rotate(layer));
        labels += RotationLabel(layer.rotationCount());
    }
    EXPECT_EQ(labels, "1230");
    EXPECT_EQ(layer.width(), 4 + 2);
    EXPECT_EQ(layer.height(), 3 + 2);
}

TEST(RotateFlip, CellRotationsTurnAndLargeValuesGrow) {
    struct Case {
        uint8_t before, after;
    };
    // Only 3 wraps to 0 within the usual range; 4 becomes 5, not 1, so this is no modulo 4. 255
    // wraps because the field has eight bits.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {254, 255}, {255, 0}};
    for (const Case& k : cases) {
        CellGrid one = CellGrid::block(1, 1);
        one.at(0, 0).rotation = k.before;
        const CellGrid r = RotateBlock(one);
        // A 1 x 1 block grows to two cells, but its rotation stays at (0, 0) in all three results,
        // since only the height is moved on.
        EXPECT_EQ(r.at(0, 0).rotation, k.after) << int(k.before);
        EXPECT_EQ(FlipBlockVertical(one).at(0, 0).rotation, k.before);
        EXPECT_EQ(FlipBlockHorizontal(one).at(0, 0).rotation, k.before);
    }
    EXPECT_EQ(NextRotationCount(3), 0);
    EXPECT_EQ(NextRotationCount(0), 1);
}

TEST(RotateFlip, NothingFloatsNothingChanges) {
    PasteLayer layer; // start-up: no layer
    // A refused call returns false and must leave both block and count as they were; the block
    // functions answer with an empty grid instead.
    const CellGrid before = layer.buffer();
    EXPECT_FALSE(Rotate(layer));
    EXPECT_FALSE(FlipVertical(layer));
    EXPECT_FALSE(FlipHorizontal(layer));
    EXPECT_EQ(layer.buffer(), before);
    EXPECT_EQ(layer.rotationCount(), 0);
    EXPECT_TRUE(RotateBlock(CellGrid{}).empty());
    EXPECT_TRUE(RotateBlock(CellGrid(GridBounds{1, 2, 0, 0})).empty()); // not zero-based
}

// A 3 x 2 block whose cells all differ, rotations 0 .. 3.
CellGrid ThreeByTwo() {
    CellGrid g = CellGrid::block(3, 2);
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 3; ++i)
            g.at(i, j) = Cell{100 * i + 10 * j + 1, uint8_t(10 + 3 * j + i), uint8_t((i + j) & 3),
                              (i + j) % 2 == 1};
    return g;
}

TEST(RotateFlipInPlace, EachFieldMovesWithItsCell) {
    const CellGrid p = ThreeByTwo(); // U1 = 2, U2 = 1
    PasteLayer rotated = Floating(p);
    ASSERT_TRUE(RotateInPlace(rotated));
    const CellGrid& r = rotated.buffer();
    ASSERT_EQ(r.bounds(), (GridBounds{0, 1, 0, 2})); // W x H becomes H x W, no zero row
    for (int32_t i = 0; i <= 2; ++i)
        for (int32_t j = 0; j <= 1; ++j) {
            // The whole cell goes to (j, 2 - i), height included: (2, 1) with height 211 and
            // rotation 3 arrives at (1, 0) with rotation 0.
            Cell turned = p.at(i, j);
            turned.rotation = TurnedRotation(turned.rotation);
            EXPECT_EQ(r.at(j, 2 - i), turned) << i << ", " << j;
        }
    EXPECT_EQ(rotated.rotationCount(), 1);
    EXPECT_EQ(rotated.geometry(), (OutlineBox{10, 10, 2, 3}));

    PasteLayer vertical = Floating(p);
    ASSERT_TRUE(FlipVerticalInPlace(vertical));
    PasteLayer horizontal = Floating(p);
    ASSERT_TRUE(FlipHorizontalInPlace(horizontal));
    ASSERT_EQ(vertical.buffer().bounds(), p.bounds());
    ASSERT_EQ(horizontal.buffer().bounds(), p.bounds());
    for (int32_t i = 0; i <= 2; ++i)
        for (int32_t j = 0; j <= 1; ++j) {
            EXPECT_EQ(vertical.buffer().at(i, 1 - j), p.at(i, j));
            EXPECT_EQ(horizontal.buffer().at(2 - i, j), p.at(i, j));
        }
    EXPECT_EQ(vertical.rotationCount(), 0);
}

TEST(RotateFlipInPlace, FourTurnsOrTwoFlipsGiveTheBlockBack) {
    // The first two blocks change shape at each turn, the last does not. Their rotations lie in
    // 0..3, which four turns bring back: 3, 0, 1, 2, 3.
    const CellGrid blocks[] = {ThreeByTwo(), TwoByOne(), CellGrid::block(1, 1)};
    for (const CellGrid& p : blocks) {
        PasteLayer layer = Floating(p);
        for (int n = 0; n < 4; ++n)
            ASSERT_TRUE(RotateInPlace(layer));
        EXPECT_EQ(layer.buffer(), p);
        EXPECT_EQ(layer.rotationCount(), 0);
        // Each flip undoes itself, as column i goes to W - 1 - i and back, and row j likewise.
        for (bool (*flip)(PasteLayer&) : {FlipVerticalInPlace, FlipHorizontalInPlace}) {
            ASSERT_TRUE(flip(layer));
            ASSERT_TRUE(flip(layer));
            EXPECT_EQ(layer.buffer(), p);
        }
        EXPECT_EQ(layer.left(), 10); // the north-west corner stays
        EXPECT_EQ(layer.top(), 10);
    }
    PasteLayer none; // nothing floats: nothing turns
    EXPECT_FALSE(RotateInPlace(none));
    EXPECT_FALSE(FlipVerticalInPlace(none));
    EXPECT_FALSE(FlipHorizontalInPlace(none));
}

} // namespace
} // namespace elev
