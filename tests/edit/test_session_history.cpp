// The session's undo history: every operation of the undo table is one step, Redo puts back
// what Undo took back, and a size change is a step once there is more than one level.

#include "clipboard/selection.h"
#include "edit/editing_session.h"
#include "support/patterned_grid.h"

#include <gtest/gtest.h>
#include <vector>

namespace elev {
namespace {

// Two pages by two.
const GridBounds kMap{-64, 191, -64, 191};

struct History : ::testing::Test {
    EditingSession s;
    void SetUp() override { s.loadMap(PatternedGrid(kMap, 4)); }
    void stroke(int32_t x, int32_t y) {
        s.toolPress(PointerTarget::Canvas, x, y, MouseButtons::Left());
        s.toolMove(PointerTarget::Canvas, x + 1, y, MouseButtons::Left());
        s.toolMove(PointerTarget::Canvas, x + 2, y + 1, MouseButtons::Left());
        s.toolRelease(MouseButtons::Left());
    }
    void select(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        s.chooseTool(ToolKind::Select);
        s.selectionPress(x0, y0, MouseButtons::Left());
        s.selectionMove(x1, y1, MouseButtons::Left(), nullptr);
        s.toolRelease(MouseButtons::Left());
    }
};

TEST_F(History, TwentyStrokesUndoneOneByOneAndRedoneForward) {
    s.setUndoLimits(100, size_t(512) << 20);
    s.chooseTool(ToolKind::HeightPen);
    s.selectBrush(BrushShape::Disc, 5);
    std::vector<CellGrid> states{*s.map()};
    for (int32_t i = 0; i < 20; ++i) {
        stroke(-60 + (i * 41) % 240, -60 + (i * 29) % 240);
        states.push_back(*s.map());
    }
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(s.commands().undo);
        const SessionChange c = s.undoLast();
        EXPECT_FALSE(c.mapCells.empty());
        ASSERT_EQ(*s.map(), states[i - 1]);
    }
    EXPECT_FALSE(s.commands().undo); // back at the map as read
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(s.canRedo());
        const SessionChange c = s.redoLast();
        EXPECT_FALSE(c.mapCells.empty());
        ASSERT_EQ(*s.map(), states[i]);
    }
    EXPECT_FALSE(s.canRedo());
    // a read empties the history
    s.undoLast();
    s.loadMap(PatternedGrid(kMap, 4));
    EXPECT_FALSE(s.commands().undo);
    EXPECT_FALSE(s.canRedo());
}

// Each operation of the undo table is one step: a stroke, a rectangle tool's press, a Paste.
TEST_F(History, EachOperationIsOneStep) {
    s.setUndoLimits(10, size_t(512) << 20);
    std::vector<CellGrid> states{*s.map()};
    s.chooseTool(ToolKind::Pencil);
    stroke(0, 0);
    states.push_back(*s.map());
    select(10, 10, 40, 30);
    s.chooseTool(ToolKind::HeightRectangle);
    s.toolPress(PointerTarget::Canvas, 20, 20, MouseButtons::Left());
    s.toolRelease(MouseButtons::Left());
    states.push_back(*s.map());
    select(100, 100, 140, 120);
    s.copy();
    s.paste();
    states.push_back(*s.map());
    // a click with a rectangle tool outside the selection is no step
    s.chooseTool(ToolKind::FillRectangle);
    s.toolPress(PointerTarget::Canvas, 0, 150, MouseButtons::Left());
    s.toolRelease(MouseButtons::Left());
    EXPECT_EQ(s.undo().undoSteps(), 3u);
    for (size_t i = states.size() - 1; i > 0; --i) {
        s.undoLast();
        EXPECT_EQ(*s.map(), states[i - 1]);
    }
}

TEST_F(History, RedoWithOneLevelAndANewEditDropsIt) {
    s.chooseTool(ToolKind::HeightPen);
    const CellGrid read = *s.map();
    stroke(0, 0);
    const CellGrid edited = *s.map();
    EXPECT_FALSE(s.canRedo());
    s.undoLast();
    EXPECT_EQ(*s.map(), read);
    EXPECT_FALSE(s.commands().undo);
    ASSERT_TRUE(s.canRedo());
    const SessionChange c = s.redoLast();
    EXPECT_EQ(*s.map(), edited);
    ASSERT_TRUE(c.commands.has_value());
    EXPECT_TRUE(c.commands->undo);
    s.undoLast();
    stroke(100, 100);
    EXPECT_FALSE(s.canRedo());
    EXPECT_TRUE(s.redoLast().mapCells.empty());
}

TEST_F(History, ASizeChangeIsAStepWithMoreLevels) {
    s.setUndoLimits(5, size_t(512) << 20);
    s.chooseTool(ToolKind::HeightPen);
    stroke(150, 150);
    const CellGrid before = *s.map();
    select(140, 140, 180, 180); // on the page the shrink removes
    const GridBounds shrunk{-64, 63, -64, 191};
    bool applied = false;
    SessionChange c = s.changeSize(shrunk, &applied);
    ASSERT_TRUE(applied);
    ASSERT_TRUE(c.commands.has_value());
    EXPECT_TRUE(c.commands->undo);
    EXPECT_EQ(s.map()->bounds(), shrunk);
    const SelectionRect pulled = s.selection().rect();

    c = s.undoLast();
    EXPECT_EQ(*s.map(), before);
    EXPECT_TRUE(c.wholeMap);
    EXPECT_EQ(c.sizeInfo, std::optional<std::string>(" N 191    W 191    E -64    S -64"));
    EXPECT_TRUE(s.commands().undo); // the stroke before it
    c = s.redoLast();
    EXPECT_EQ(s.map()->bounds(), shrunk);
    EXPECT_TRUE(c.wholeMap);
    EXPECT_EQ(s.selection().rect(), pulled);
    s.undoLast();
    s.undoLast();
    EXPECT_EQ(*s.map(), PatternedGrid(kMap, 4));
}

} // namespace
} // namespace elev
