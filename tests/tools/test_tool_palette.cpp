/*
 * Checks the rules that turn tool choices, box edits and mouse input into requests to the window.
 * ToolPalette holds the active tool and the brush, and answers each choice, drop or edit with a
 * ToolChange that says what to release, press, show or clear. The pen outline follows from the
 * arguments of a single call, while PenStroke carries state from press to release, so its calls
 * must come in that order. Where a test goes on with one palette or stroke, its later lines depend
 * on the state the earlier ones left.
 */
#include "tools/pen_outline.h"
#include "tools/pen_stroke.h"
#include "tools/tool_palette.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

TEST(ToolPalette, ChooseToolSideEffectsForEveryTool) {
    struct Row {
        ToolKind kind;
        bool hidesOutlines, clearsHandle, clearsPasteTexts;
        BoxRefresh refresh;
    };
    // Three patterns make up the flags: tools other than pens hide the outline, tools other than
    // Select clear the handle, and Select alone clears the paste texts. A new tool needs a row of
    // its own, as the loop visits only what is listed.
    const Row table[] = {
        {ToolKind::Pipette, true, true, false, BoxRefresh::PaintBoxes},
        {ToolKind::Pencil, false, true, false, BoxRefresh::PaintBoxes},
        {ToolKind::FillRectangle, true, true, false, BoxRefresh::PaintBoxes},
        {ToolKind::Select, true, false, true, BoxRefresh::PaintBoxes},
        {ToolKind::HeightRectangle, true, true, false, BoxRefresh::HeightStepBox},
        {ToolKind::HeightPen, false, true, false, BoxRefresh::HeightStepBox},
        {ToolKind::SmoothPen, false, true, false, BoxRefresh::HeightStepBox},
        {ToolKind::SmoothRectangle, true, true, false, BoxRefresh::HeightStepBox},
        {ToolKind::Multiplier, true, true, false, BoxRefresh::MultiplierBoxes},
    };
    for (const Row& r : table) {
        ToolPalette p;
        const ToolChange c = p.chooseTool(r.kind);
        EXPECT_EQ(p.active(), r.kind);
        EXPECT_EQ(c.released, ToolKind::None);
        EXPECT_EQ(c.pressed, r.kind);
        EXPECT_EQ(c.hidePenOutlines, r.hidesOutlines) << "tool " << int(r.kind);
        EXPECT_EQ(c.clearSelHandle, r.clearsHandle) << "tool " << int(r.kind);
        EXPECT_EQ(c.clearPasteAndShiftTexts, r.clearsPasteTexts) << "tool " << int(r.kind);
        EXPECT_EQ(c.refresh, r.refresh) << "tool " << int(r.kind);
        EXPECT_TRUE(c.setCursor);
        EXPECT_EQ(c.cursorTool, r.kind);
        EXPECT_FALSE(c.showPaintCell);
    }
}

TEST(ToolPalette, SwitchingToolsReleasesThePreviousWithoutItsDropEffects) {
    ToolPalette p;
    p.chooseTool(ToolKind::HeightPen);
    // Pencil after the height pen: the outline stays, the old button pops up.
    ToolChange c = p.chooseTool(ToolKind::Pencil);
    EXPECT_EQ(c.released, ToolKind::HeightPen);
    // Dropping the height pen would hide the outline (see the drop table); a switch brings only
    // the effects of choosing the new tool.
    EXPECT_FALSE(c.hidePenOutlines);
    // Fill rectangle hides it.
    c = p.chooseTool(ToolKind::FillRectangle);
    EXPECT_TRUE(c.hidePenOutlines);
    // Switching away from the pipette does not run its drop's ShowPaintCell.
    p.chooseTool(ToolKind::Pipette);
    c = p.chooseTool(ToolKind::Select);
    EXPECT_EQ(c.released, ToolKind::Pipette);
    EXPECT_FALSE(c.showPaintCell);
}

TEST(ToolPalette, DropToolTable) {
    struct Row {
        ToolKind kind;
        bool showPaintCell, hidesOutlines, clearsHandle;
    };
    // The flag columns are not those of the table for choosing: showPaintCell comes first. Pens
    // hide their outline, Select clears its handle, the pipette shows the paint cell, and the
    // other four only give up button and cursor.
    const Row table[] = {
        {ToolKind::Pipette, true, false, false},
        {ToolKind::Pencil, false, true, false},
        {ToolKind::FillRectangle, false, false, false},
        {ToolKind::Select, false, false, true},
        {ToolKind::HeightRectangle, false, false, false},
        {ToolKind::HeightPen, false, true, false},
        {ToolKind::SmoothPen, false, true, false},
        {ToolKind::SmoothRectangle, false, false, false},
        {ToolKind::Multiplier, false, false, false},
    };
    for (const Row& r : table) {
        ToolPalette p;
        // Only an active tool can be released, so it is chosen first.
        p.chooseTool(r.kind);
        const ToolChange c = p.dropTool(r.kind);
        EXPECT_EQ(p.active(), ToolKind::None);
        EXPECT_EQ(c.released, r.kind);
        EXPECT_EQ(c.pressed, ToolKind::None);
        EXPECT_TRUE(c.setCursor);
        EXPECT_EQ(c.cursorTool, ToolKind::None);
        EXPECT_EQ(c.showPaintCell, r.showPaintCell) << "tool " << int(r.kind);
        EXPECT_EQ(c.hidePenOutlines, r.hidesOutlines) << "tool " << int(r.kind);
        EXPECT_EQ(c.clearSelHandle, r.clearsHandle) << "tool " << int(r.kind);
        EXPECT_FALSE(c.clearPasteAndShiftTexts);
        EXPECT_EQ(c.refresh, BoxRefresh::None);
    }
}

TEST(ToolPalette, DropOfAnInactiveToolDoesNothingExceptThePipettePicture) {
    ToolPalette p;
    p.chooseTool(ToolKind::Pencil);
    EXPECT_FALSE(p.dropTool(ToolKind::Select).anything());
    EXPECT_EQ(p.active(), ToolKind::Pencil);
    const ToolChange c = p.clickPressedPicture(ToolKind::Pipette);
    // Fields not named keep their defaults, so a release or another request beside showPaintCell
    // would fail the comparison.
    EXPECT_EQ(c, (ToolChange{.showPaintCell = true}));
    EXPECT_EQ(p.active(), ToolKind::Pencil);
    // On the active tool's own picture the same click is a drop.
    EXPECT_EQ(p.clickPressedPicture(ToolKind::Pencil).released, ToolKind::Pencil);
    EXPECT_EQ(p.active(), ToolKind::None);
}

TEST(ToolPalette, BoxEditsDropOnlyTheirTools) {
    {
        ToolPalette p;
        p.chooseTool(ToolKind::Pencil);
        const ToolChange c = p.paintBoxEdited();
        EXPECT_EQ(c.released, ToolKind::Pencil);
        EXPECT_TRUE(c.hidePenOutlines);
        EXPECT_EQ(p.active(), ToolKind::None);
    }
    {
        ToolPalette p;
        p.chooseTool(ToolKind::FillRectangle);
        EXPECT_EQ(p.paintBoxEdited().released, ToolKind::FillRectangle);
    }
    {
        ToolPalette p;
        p.chooseTool(ToolKind::HeightPen);
        const ToolChange c = p.heightStepEdited();
        EXPECT_EQ(c.released, ToolKind::HeightPen);
        EXPECT_FALSE(c.hidePenOutlines); // this drop leaves the outline
    }
    {
        ToolPalette p;
        p.chooseTool(ToolKind::HeightRectangle);
        EXPECT_EQ(p.heightStepEdited().released, ToolKind::HeightRectangle);
    }
    // Choosing a smoothing tool refreshes the height step box, yet an edit there does not drop it;
    // the pipette and Select stand in the same way to the paint boxes. Both edits run on one
    // palette, so the tool must survive the two in a row.
    for (ToolKind stays : {ToolKind::SmoothPen, ToolKind::SmoothRectangle, ToolKind::Pipette,
                           ToolKind::Select, ToolKind::Multiplier}) {
        ToolPalette p;
        p.chooseTool(stays);
        EXPECT_FALSE(p.heightStepEdited().anything());
        EXPECT_FALSE(p.paintBoxEdited().anything());
        EXPECT_EQ(p.active(), stays);
    }
    ToolPalette p;
    p.chooseTool(ToolKind::Multiplier);
    EXPECT_EQ(p.multiplierBoxEdited().released, ToolKind::Multiplier);
}

TEST(ToolPalette, BrushPaletteStartsWithSquareBoxHighlightedAndKeepsTheTool) {
    ToolPalette p;
    EXPECT_EQ(p.brush(), (Brush{BrushShape::Disc, 1}));
    // Until the first selectBrush the highlighted box and the brush in use differ in shape;
    // afterwards they are the same.
    EXPECT_EQ(p.highlightedBox(), (Brush{BrushShape::Square, 1}));
    p.chooseTool(ToolKind::Pencil);
    p.selectBrush(BrushShape::Disc, 7);
    EXPECT_EQ(p.brush(), (Brush{BrushShape::Disc, 7}));
    EXPECT_EQ(p.highlightedBox(), p.brush());
    EXPECT_EQ(p.active(), ToolKind::Pencil);
}

TEST(PenOutline, BoxAroundTheCellOnlyForPensWithoutPanning) {
    const Brush disc5{BrushShape::Disc, 5};
    const auto o = ShowPenOutline(ToolKind::SmoothPen, disc5, false, PointerTarget::Layer, 3, -4);
    ASSERT_TRUE(o.has_value());
    // The corner lies just beyond the highest cell the pen covers: 3 + 2 + 1 = 6 and -4 + 2 + 1 =
    // -1, where 2 is half of 5 rounded down. The pen of size 1 at (0, 0) below gives 1 and 1 by
    // the same sum.
    EXPECT_EQ(*o, (PenOutline{PointerTarget::Layer, true, 6, -1, 5, 5}));
    const auto sq = ShowPenOutline(ToolKind::Pencil, {BrushShape::Square, 1}, false,
                                   PointerTarget::Canvas, 0, 0);
    ASSERT_TRUE(sq.has_value());
    EXPECT_EQ(*sq, (PenOutline{PointerTarget::Canvas, false, 1, 1, 1, 1}));
    EXPECT_FALSE(ShowPenOutline(ToolKind::Pencil, disc5, true, PointerTarget::Canvas, 0, 0));
    for (ToolKind k : kAllTools)
        EXPECT_EQ(ShowPenOutline(k, disc5, false, PointerTarget::Canvas, 0, 0).has_value(),
                  IsPenTool(k));
}

TEST(PenStroke, SnapshotOnceOnTheMapDabsPerCellAndStaysOnItsTarget) {
    PenStroke s;
    // The first flag asks for a dab, the second for a snapshot. The press on the map asks for both
    // and its moves for dabs only, so one snapshot covers the whole stroke.
    EXPECT_EQ(s.press(PointerTarget::Canvas, MouseButtons::Left()), (StrokeStep{true, true}));
    EXPECT_EQ(s.move(PointerTarget::Canvas, MouseButtons::Left()), (StrokeStep{true, false}));
    // Over the layer the moves of a map stroke arrive as canvas moves; layer moves do nothing.
    EXPECT_EQ(s.move(PointerTarget::Layer, MouseButtons::Left()), StrokeStep{});
    // With another button added: nothing.
    EXPECT_EQ(s.move(PointerTarget::Canvas, MouseButtons{true, true, false}), StrokeStep{});
    // Releasing the right button leaves the stroke running; releasing the left one ends it. After
    // that a move does nothing even with the left button reported as down, since a stroke begins
    // with a press.
    s.release(MouseButtons::Right());
    EXPECT_TRUE(s.active());
    s.release(MouseButtons::Left());
    EXPECT_EQ(s.move(PointerTarget::Canvas, MouseButtons::Left()), StrokeStep{});

    // On the layer: never a snapshot.
    EXPECT_EQ(s.press(PointerTarget::Layer, MouseButtons::Left()), (StrokeStep{true, false}));
    EXPECT_EQ(s.move(PointerTarget::Layer, MouseButtons::Left()), (StrokeStep{true, false}));
    EXPECT_EQ(s.move(PointerTarget::Canvas, MouseButtons::Left()), StrokeStep{});
    // Ends the layer stroke, so that active() below speaks of the right press alone.
    s.release(MouseButtons::Left());

    // A right press is no stroke.
    EXPECT_EQ(s.press(PointerTarget::Canvas, MouseButtons::Right()), StrokeStep{});
    EXPECT_FALSE(s.active());
}

} // namespace
} // namespace elev
