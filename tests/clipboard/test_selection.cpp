/*
 * Drives a Selection through presses and moves and checks its rectangle, outline, drag record and
 * copy text. X grows to the west and Y to the north, so the north-west corner holds both maxima. A
 * left press sets an anchor or grabs a handle, and left-button moves then stretch the rectangle or
 * drag that handle. A move without a button searches for the handle under the pointer, so the
 * handle tests hover, press and drag in that order. Rectangle and outline are separate state and
 * can disagree once the pointer leaves the map.
 */
#include "clipboard/selection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace elev {
namespace {

// The order is min X, max X, min Y, max Y, with both ends included, so this map has 10 by 10
// cells. SelectionRect uses the same order.
constexpr GridBounds kMap{0, 9, 0, 9};
const MouseButtons kLeft = MouseButtons::Left();
const MouseButtons kNone = MouseButtons::None();

// Drags a new selection from (ax, ay) to (x, y) with the Select tool.
Selection Dragged(int32_t ax, int32_t ay, int32_t x, int32_t y, const GridBounds& map = kMap) {
    Selection s;
    s.press(ToolKind::Select, kLeft, ax, ay);
    // The press alone shows no outline; it is this move that makes the rectangle between the
    // anchor and the pointer.
    s.move(ToolKind::Select, kLeft, x, y, map);
    return s;
}

TEST(Selection, DragStepMakesTheRectangleOutlineAndText) {
    Selection s;
    s.press(ToolKind::Select, kLeft, 5, 5);
    EXPECT_FALSE(s.outlineVisible());
    const SelectionMove m = s.move(ToolKind::Select, kLeft, 2, 8, kMap);
    EXPECT_EQ(m.step, SelectionMove::Step::DragStep);
    EXPECT_TRUE(m.textChanged);
    EXPECT_EQ(s.rect(), (SelectionRect{2, 5, 5, 8}));
    // The outline holds max X + 1, max Y + 1, width and height: for X 2 to 5 and Y 5 to 8 that is
    // 6, 9, 4, 4.
    EXPECT_EQ(s.outline(), (OutlineBox{6, 9, 4, 4}));
    EXPECT_EQ(s.drag(), (SelectionDrag{5, 5, 2, 8}));
    EXPECT_TRUE(s.exists());
    EXPECT_TRUE(s.outlineVisible());
    EXPECT_TRUE(s.copyEnabled());
    // The text gives the north-west corner first and the south-east corner second, each with Y
    // before X.
    EXPECT_EQ(TextForCopy(s.rect()), " N 8 - W 5   N 5 - W 2");
    // Back into the press cell: a one-cell selection.
    s.move(ToolKind::Select, kLeft, 5, 5, kMap);
    EXPECT_EQ(s.rect(), (SelectionRect{5, 5, 5, 5}));
    EXPECT_EQ(s.outline(), (OutlineBox{6, 6, 1, 1}));
}

TEST(Selection, TextForCopyNamesSouthAndEastForNegatives) {
    EXPECT_EQ(TextForCopy({-3, 5, -2, 10}), " N 10 - W 5   S 2 - E 3");
    EXPECT_EQ(TextForCopy({0, 0, 0, 0}), " N 0 - W 0   N 0 - W 0");
    // The magnitude of INT32_MIN does not fit in an int32_t, so negating the coordinate in 32 bits
    // would overflow here.
    EXPECT_EQ(TextForCopy({INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}),
              " S 2147483648 - E 2147483648   S 2147483648 - E 2147483648");
}

TEST(Selection, DragPastTheEdgesIsClampedAndTheOutlineMayStopShort) {
    // Straight from the middle to far past the north-west corner.
    Selection s = Dragged(4, 4, 6, 6);
    s.move(ToolKind::Select, kLeft, 40, 25, kMap);
    // The pointer's 40 and 25 are both clamped to 9, while the anchor 4 stays the other end on
    // each axis.
    EXPECT_EQ(s.rect(), (SelectionRect{4, 9, 4, 9}));
    EXPECT_EQ(s.drag(), (SelectionDrag{4, 4, 9, 9}));
    EXPECT_EQ(s.outline(), (OutlineBox{7, 7, 3, 3})); // last values from inside the map
    // South-east past the corner, negative coordinates.
    s.move(ToolKind::Select, kLeft, -7, -1, kMap);
    EXPECT_EQ(s.rect(), (SelectionRect{0, 4, 0, 4}));
    // Only the axis that is over the map moves the outline.
    s.move(ToolKind::Select, kLeft, 2, -3, kMap);
    EXPECT_EQ(s.rect(), (SelectionRect{2, 4, 0, 4}));
    // X 2 is over the map, so left and width follow the rectangle: 4 + 1 = 5 and 3 cells. Y -3 is
    // not, so top and height stay 7 and 3 although the rectangle now covers Y 0 to 4.
    EXPECT_EQ(s.outline(), (OutlineBox{5, 7, 3, 3}));
}

TEST(Selection, PressWithoutHandleHidesTheOutlineButKeepsTheSelection) {
    Selection s = Dragged(5, 5, 2, 8);
    s.press(ToolKind::Select, kLeft, 7, 1);
    EXPECT_FALSE(s.outlineVisible());
    EXPECT_TRUE(s.copyEnabled());
    EXPECT_TRUE(s.exists());
    // The press moves only the drag's anchor, to 7, 1; the old rectangle stays available for
    // copying until a drag replaces it.
    EXPECT_EQ(s.rect(), (SelectionRect{2, 5, 5, 8}));
    EXPECT_EQ(s.drag().ax, 7);
    EXPECT_EQ(s.drag().ay, 1);
    // Other tools and buttons do nothing.
    Selection t = Dragged(5, 5, 2, 8);
    t.press(ToolKind::Pencil, kLeft, 0, 0);
    t.press(ToolKind::Select, MouseButtons::Right(), 0, 0);
    EXPECT_TRUE(t.outlineVisible());
    EXPECT_EQ(t.drag().ax, 5);
    EXPECT_EQ(t.move(ToolKind::Pencil, kLeft, 1, 1, kMap), SelectionMove{});
}

// Handle codes around a selection: n s w e, and 7 9 1 3 for nw ne sw se (screen corners).
// Rows run from north (top) to south, columns from west (left) to east.
std::vector<std::string> HandleMap(const SelectionRect& sel, const GridBounds& map,
                                   const GridBounds& view) {
    Selection s;
    // A handle search needs an existing selection, which selectAll provides; setRect then puts the
    // wanted rectangle in its place.
    s.selectAll(map);
    s.setRect(sel);
    std::vector<std::string> rows;
    for (int32_t y = view.maxY; y >= view.minY; --y) {
        std::string row;
        for (int32_t x = view.maxX; x >= view.minX; --x) {
            const SelectionMove m = s.move(ToolKind::Select, kNone, x, y, map);
            EXPECT_EQ(m.step, SelectionMove::Step::HandleSearch);
            // A search reports the pointer shape of the handle it has just stored, and this must
            // also hold for cells without a handle.
            EXPECT_EQ(m.pointer, PointerFor(s.handle()));
            const std::string_view t = SelHandleText(s.handle());
            // Corner texts have two letters and need a digit to fit one character; the sides use
            // their first letter. The empty text has to be tested first, because t[0] may not be
            // read from an empty view.
            row += t.empty()   ? '.'
                   : t == "nw" ? '7'
                   : t == "ne" ? '9'
                   : t == "sw" ? '1'
                   : t == "se" ? '3'
                               : t[0];
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Selection, HandlesInTheMiddleOfTheMapLieOnTheRing) {
    const std::vector<std::string> expected = {
        "........", //
        ".7nnnn9.", //
        ".w....e.", //
        ".w....e.", //
        ".w....e.", //
        ".w...3e.", // the own south-east corner cell is an "se" handle anywhere
        ".1ssss3.", //
        "........",
    };
    // The handles sit one cell outside the rectangle: X and Y 3 to 6 put them on columns 7 and 2
    // and rows 7 and 2.
    EXPECT_EQ(HandleMap({3, 6, 3, 6}, kMap, {1, 8, 1, 8}), expected);
}

TEST(Selection, HandlesAtTheMapsNorthWestCornerLieOnTheBorder) {
    const std::vector<std::string> expected = {
        "7nnn.e.", // row 9, the map's top row: own border, without its two end cells
        "w....e.", //
        "w....e.", //
        "w....e.", //
        "....3e.", //
        "sssss3.", //
        ".......",
    };
    // North and west of this selection there is no map cell left for a ring, so those handles move
    // onto the selection's own border. The south and east ones stay outside, on row 4 and column
    // 4. No cell yields "ne" or "sw" here.
    EXPECT_EQ(HandleMap({5, 9, 5, 9}, kMap, {3, 9, 3, 9}), expected);
}

TEST(Selection, HandlesOfTheWholeMapAndOfTheSouthEastCorner) {
    const std::vector<std::string> whole = {
        "7nnnnnnnn9", "w........e", "w........e", "w........e", "w........e",
        "w........e", "w........e", "w........e", "w........e", "1ssssssss3",
    };
    EXPECT_EQ(HandleMap({0, 9, 0, 9}, kMap, kMap), whole);
    const std::vector<std::string> southEast = {
        ".......", ".7nnnnn", ".w.....", ".w....e", ".w....e", ".w....e", ".w.sss3",
    };
    // Only the south and east handles fall on the selection's own border here. Its south-west cell
    // 4, 0 gives none, and neither does its north-east cell 0, 4.
    EXPECT_EQ(HandleMap({0, 4, 0, 4}, kMap, {0, 6, 0, 6}), southEast);
    const std::vector<std::string> oneCell = {".....", ".7n9.", ".w3e.", ".1s3.", "....."};
    // The single cell is its own south-east corner and so answers "se", in the middle of a full
    // ring.
    EXPECT_EQ(HandleMap({4, 4, 4, 4}, kMap, {2, 6, 2, 6}), oneCell);
}

TEST(Selection, HandleSearchOnlyForTheSelectToolWithoutLeftOrRight) {
    Selection s = Dragged(3, 3, 6, 6);
    EXPECT_EQ(s.move(ToolKind::Select, MouseButtons::Right(), 4, 7, kMap), SelectionMove{});
    EXPECT_EQ(s.move(ToolKind::Pencil, kNone, 4, 7, kMap), SelectionMove{});
    // The middle button does not stop a search, unlike the right one above.
    EXPECT_EQ(s.move(ToolKind::Select, MouseButtons::Middle(), 4, 7, kMap).step,
              SelectionMove::Step::HandleSearch);
    EXPECT_EQ(s.handle(), SelHandle::N);
    Selection none;
    EXPECT_EQ(none.move(ToolKind::Select, kNone, 4, 7, kMap), SelectionMove{}); // no selection
}

// A handle lies one cell outside the edge it moves, so the edge lands one cell inside the pointer:
// N dragged to Y 8 gives max Y 7, and S dragged to Y 1 gives min Y 2. The result is then held
// between the opposite edge and the map's border, so a rectangle shrinks to one row or column at
// the least and never turns over. N to Y 0 thus stops at 3, and N to Y 20 at 9.
TEST(Selection, HandleDragsAndTheirClamps) {
    struct Case {
        SelHandle handle;
        int32_t x, y;
        SelectionRect expected;
    };
    // Start: x 3..6, y 3..6 on the map 0..9.
    const Case cases[] = {
        {SelHandle::N, 4, 8, {3, 6, 3, 7}},
        {SelHandle::N, 4, 0, {3, 6, 3, 3}},
        {SelHandle::N, 4, 20, {3, 6, 3, 9}},
        {SelHandle::S, 4, 1, {3, 6, 2, 6}},
        {SelHandle::S, 4, 9, {3, 6, 6, 6}},
        {SelHandle::S, 4, -5, {3, 6, 0, 6}},
        {SelHandle::W, 8, 4, {3, 7, 3, 6}},
        {SelHandle::W, -3, 4, {3, 3, 3, 6}},
        {SelHandle::W, 50, 4, {3, 9, 3, 6}},
        {SelHandle::E, 1, 4, {2, 6, 3, 6}},
        {SelHandle::E, 20, 4, {6, 6, 3, 6}},
        {SelHandle::E, -20, 4, {0, 6, 3, 6}},
        {SelHandle::NW, 8, 8, {3, 7, 3, 7}},
        {SelHandle::NW, 0, 30, {3, 3, 3, 9}},
        {SelHandle::SE, 0, 0, {1, 6, 1, 6}},
        {SelHandle::SE, 9, -9, {6, 6, 0, 6}},
        {SelHandle::NE, 1, 8, {2, 6, 3, 7}},
        {SelHandle::NE, 30, -30, {6, 6, 3, 3}},
        {SelHandle::SW, 8, 1, {3, 7, 2, 6}},
        {SelHandle::SW, -30, 30, {3, 3, 6, 6}},
        {SelHandle::NW, INT32_MAX, INT32_MAX, {3, 9, 3, 9}},
        {SelHandle::SE, INT32_MIN, INT32_MIN, {0, 6, 0, 6}},
    };
    // Pointer cells where each handle is found around x 3..6, y 3..6.
    auto grabCell = [](SelHandle h) -> std::pair<int32_t, int32_t> {
        switch (h) {
        case SelHandle::N:
            return {4, 7};
        case SelHandle::S:
            return {4, 2};
        case SelHandle::W:
            return {7, 4};
        case SelHandle::E:
            return {2, 4};
        case SelHandle::NW:
            return {7, 7};
        case SelHandle::NE:
            return {2, 7};
        case SelHandle::SW:
            return {7, 2};
        default:
            return {2, 2};
        }
    };
    for (const Case& k : cases) {
        Selection s = Dragged(3, 3, 6, 6);
        const auto [gx, gy] = grabCell(k.handle);
        s.move(ToolKind::Select, kNone, gx, gy, kMap);
        // The drag below depends on the handle found by the hover, so a wrong one ends the test
        // here.
        ASSERT_EQ(s.handle(), k.handle);
        s.press(ToolKind::Select, kLeft, gx, gy);
        EXPECT_TRUE(s.outlineVisible()); // a press on a handle keeps the outline
        const SelectionMove m = s.move(ToolKind::Select, kLeft, k.x, k.y, kMap);
        EXPECT_EQ(m.step, SelectionMove::Step::HandleDrag);
        EXPECT_EQ(s.rect(), k.expected) << SelHandleText(k.handle) << " to " << k.x << "," << k.y;
        // This equality holds because the starting drag stayed on the map, leaving outline and
        // rectangle in agreement before the handle moved.
        EXPECT_EQ(s.outline(), OutlineOf(s.rect()));
        EXPECT_EQ(s.handle(), k.handle);
    }
}

// On the top row the handle lies on the edge itself, yet the edge still lands one cell inside the
// pointer. Moving from Y 9 to Y 8 therefore takes max Y from 9 to 7.
TEST(Selection, NorthHandleOnTheMapsTopRowJumpsTwoRows) {
    Selection s = Dragged(3, 3, 6, 9); // top row is the map's
    s.move(ToolKind::Select, kNone, 4, 9, kMap);
    ASSERT_EQ(s.handle(), SelHandle::N);
    s.press(ToolKind::Select, kLeft, 4, 9);
    s.move(ToolKind::Select, kLeft, 4, 8, kMap);
    EXPECT_EQ(s.rect().maxY, 7);
}

TEST(Selection, HandleDragUpdatesOnlyTheOutlinesMovedEdges) {
    Selection s = Dragged(4, 4, 6, 6);
    s.move(ToolKind::Select, kLeft, 40, 6, kMap); // off the map: outline width stays 3
    ASSERT_EQ(s.rect(), (SelectionRect{4, 9, 4, 6}));
    ASSERT_EQ(s.outline(), (OutlineBox{7, 7, 3, 3}));
    s.move(ToolKind::Select, kNone, 5, 7, kMap);
    ASSERT_EQ(s.handle(), SelHandle::N);
    s.press(ToolKind::Select, kLeft, 5, 7);
    s.move(ToolKind::Select, kLeft, 5, 9, kMap);
    EXPECT_EQ(s.rect(), (SelectionRect{4, 9, 4, 8}));
    // Left and width stay 7 and 3 from before the pointer left the map, whereas an outline
    // computed afresh from this rectangle would be 10, 9, 6, 5.
    EXPECT_EQ(s.outline(), (OutlineBox{7, 9, 3, 5})); // top and height only
}

TEST(Selection, SelectAllAndMapLoaded) {
    Selection s;
    s.selectAll({0, 127, 0, 127});
    EXPECT_EQ(s.rect(), (SelectionRect{0, 127, 0, 127}));
    EXPECT_EQ(s.outline(), (OutlineBox{128, 128, 128, 128}));
    EXPECT_TRUE(s.exists() && s.outlineVisible() && s.copyEnabled());
    s.mapLoaded();
    // Loading a map clears the flags and the drag but not the rectangle, so exists() has to be
    // asked before rect() is relied on.
    EXPECT_FALSE(s.exists() || s.outlineVisible() || s.copyEnabled());
    EXPECT_EQ(s.drag(), SelectionDrag{});
    EXPECT_EQ(s.rect(), (SelectionRect{0, 127, 0, 127})); // kept, unread
}

} // namespace
} // namespace elev
