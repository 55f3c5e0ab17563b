// The editing session driven directly: each operation's effect on the state and the answer it
// gives the window (what to recolour, which commands and texts changed).

#include "clipboard/selection.h"
#include "edit/editing_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace elev {
namespace {

// Two pages by two, every cell distinct.
const GridBounds kMap{-64, 191, -64, 191};

CellGrid Patterned() {
    CellGrid g(kMap);
    for (int32_t y = kMap.minY; y <= kMap.maxY; ++y)
        for (int32_t x = kMap.minX; x <= kMap.maxX; ++x)
            g.at(x, y) = Cell{x * 7 + y * 3, uint8_t((x + y) & 31), uint8_t(x & 3), false};
    return g;
}

struct Session : ::testing::Test {
    EditingSession s;
    void SetUp() override { s.loadMap(Patterned()); }
    void press(int32_t x, int32_t y) {
        last = s.toolPress(PointerTarget::Canvas, x, y, MouseButtons::Left());
    }
    void release() { s.toolRelease(MouseButtons::Left()); }
    void select(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        s.chooseTool(ToolKind::Select);
        s.selectionPress(x0, y0, MouseButtons::Left());
        s.selectionMove(x1, y1, MouseButtons::Left(), nullptr);
        s.toolRelease(MouseButtons::Left());
    }
    SessionChange last;
};

TEST_F(Session, ANewMapLeavesNothingToUndoCopyOrPaste) {
    const SessionChange c = s.loadMap(Patterned());
    EXPECT_TRUE(c.wholeMap);
    ASSERT_TRUE(c.commands.has_value());
    CommandStates onlyTheMapsOwn;
    onlyTheMapsOwn.mapCommands = true; // Save, Map and the size change
    EXPECT_EQ(*c.commands, onlyTheMapsOwn);
    EXPECT_FALSE(EditingSession().commands().mapCommands); // none before the first map
    EXPECT_EQ(c.selectInfo, "");
    EXPECT_EQ(c.pasteInfo, "");
    EXPECT_EQ(c.shiftInfo, "");
    EXPECT_EQ(c.rotateLabel, "0");
}

TEST_F(Session, APenPressNamesItsFootprintAndItsUndoOnlyThePageItWrote) {
    const CellGrid before = *s.map();
    s.chooseTool(ToolKind::HeightPen);
    s.selectBrush(BrushShape::Square, 5);
    press(10, 20);
    ASSERT_EQ(last.mapCells.size(), 1u);
    EXPECT_EQ(last.mapCells[0], (GridBounds{8, 12, 18, 22}));
    EXPECT_FALSE(last.wholeMap);
    ASSERT_TRUE(last.commands.has_value());
    EXPECT_TRUE(last.commands->undo);
    EXPECT_EQ(s.map()->at(10, 20).height, before.at(10, 20).height + 100);

    // A move into the next cell dabs again, within the same snapshot.
    const SessionChange moved = s.toolMove(PointerTarget::Canvas, 11, 20, MouseButtons::Left());
    ASSERT_EQ(moved.mapCells.size(), 1u);
    EXPECT_FALSE(moved.commands.has_value()); // Undo was enabled already
    release();
    EXPECT_FALSE(s.strokeActive());

    const SessionChange undone = s.undoLast();
    EXPECT_EQ(undone.mapCells, (std::vector<GridBounds>{{-64, 63, -64, 63}}));
    EXPECT_EQ(*s.map(), before);
    ASSERT_TRUE(undone.commands.has_value());
    EXPECT_FALSE(undone.commands->undo);
    EXPECT_TRUE(s.undoLast().mapCells.empty()); // one level, no redo
}

TEST_F(Session, RectangleToolsActOnlyInsideTheSelection) {
    select(0, 0, 9, 4);
    s.chooseTool(ToolKind::HeightRectangle);
    press(20, 20); // outside: nothing
    EXPECT_TRUE(last.mapCells.empty());
    EXPECT_FALSE(s.undo().waiting());
    press(5, 2);
    EXPECT_EQ(last.mapCells, (std::vector<GridBounds>{{0, 9, 0, 4}}));
    EXPECT_TRUE(s.undo().waiting());
}

TEST_F(Session, MasksFollowTheBoxTextsAndThePencilKeepsMaskedFields) {
    s.paintBoxEdited(PaintBox::Height, "*");
    EXPECT_TRUE(s.paintMask().height);
    s.commitPaintBox(PaintBox::Texture, "12");
    EXPECT_EQ(s.paintCell().texture, 12);
    const SessionChange chosen = s.chooseTool(ToolKind::Pencil);
    ASSERT_TRUE(chosen.paintBoxes.has_value());
    EXPECT_EQ(chosen.paintBoxes->height, "*"); // a masked box keeps its star
    EXPECT_EQ(chosen.paintBoxes->texture, "12");
    const Cell before = s.map()->at(3, 3);
    press(3, 3);
    EXPECT_EQ(s.map()->at(3, 3).height, before.height);
    EXPECT_EQ(s.map()->at(3, 3).texture, 12);
}

TEST_F(Session, ThePipettePicksTheCellAndDropsItself) {
    s.chooseTool(ToolKind::Pipette);
    const Cell picked = s.map()->at(-7, 30);
    const SessionChange preview = s.toolMove(PointerTarget::Canvas, -7, 30, MouseButtons{});
    ASSERT_TRUE(preview.paintBoxes.has_value());
    EXPECT_NE(s.paintCell().height, picked.height); // a preview stores nothing
    press(-7, 30);
    EXPECT_EQ(s.paintCell(), PaintCellOf(picked));
    EXPECT_EQ(s.activeTool(), ToolKind::None);
    ASSERT_FALSE(last.toolChanges.empty());
    EXPECT_EQ(last.toolChanges.back().released, ToolKind::Pipette);
    EXPECT_TRUE(last.mapCells.empty());
}

TEST_F(Session, CopyPasteAndUndoOfThePaste) {
    const CellGrid before = *s.map();
    select(0, 0, 3, 2);
    const SessionChange copied = s.copy();
    EXPECT_TRUE(copied.newLayerPicture);
    EXPECT_EQ(copied.shiftInfo, "N 0  W 0");
    EXPECT_EQ(copied.selectInfo, copied.pasteInfo);
    ASSERT_TRUE(copied.commands.has_value());
    EXPECT_TRUE(copied.commands->layerCommands);
    EXPECT_TRUE(copied.commands->saveFragment);
    EXPECT_EQ(s.activeTool(), ToolKind::None); // Select is dropped

    const SessionChange turned = s.rotate();
    EXPECT_TRUE(turned.newLayerPicture);
    EXPECT_TRUE(turned.coverLayer);
    EXPECT_EQ(turned.rotateLabel, "1");
    EXPECT_EQ(s.pasteLayer().width(), 3);

    const SessionChange pasted = s.paste();
    ASSERT_EQ(pasted.mapCells.size(), 1u);
    EXPECT_EQ(pasted.mapCells[0], s.pasteLayer().cellsCovered());
    EXPECT_TRUE(pasted.layerEnded);
    EXPECT_EQ(pasted.rotateLabel, "0");
    ASSERT_TRUE(pasted.commands.has_value());
    EXPECT_TRUE(pasted.commands->undo);
    EXPECT_FALSE(pasted.commands->layerCommands);
    EXPECT_NE(*s.map(), before);
    s.undoLast();
    EXPECT_EQ(*s.map(), before);
}

TEST_F(Session, ADroppedBlockEndsAsAfterPasteWithoutWriting) {
    s.chooseTool(ToolKind::HeightPen);
    press(5, 5); // an earlier change, for Undo to take back
    release();
    select(0, 0, 3, 2);
    s.copy();
    s.rotate();
    const CellGrid before = *s.map();
    const CommandStates commandsBefore = s.commands();
    ASSERT_TRUE(commandsBefore.undo);

    const SessionChange dropped = s.dropLayer();
    EXPECT_TRUE(dropped.layerEnded);
    EXPECT_TRUE(dropped.mapCells.empty());
    EXPECT_FALSE(dropped.wholeMap);
    EXPECT_EQ(dropped.rotateLabel, "0");
    ASSERT_TRUE(dropped.commands.has_value());
    EXPECT_FALSE(dropped.commands->layerCommands);
    EXPECT_FALSE(dropped.commands->saveFragment);
    EXPECT_EQ(dropped.commands->undo, commandsBefore.undo);
    EXPECT_FALSE(s.pasteLayer().floating());
    EXPECT_EQ(*s.map(), before);
    EXPECT_TRUE(s.selection().exists()); // as after Paste

    // Undo takes back the earlier change, not the drop; a second drop does nothing
    EXPECT_TRUE(s.dropLayer().commands == std::nullopt);
    EXPECT_FALSE(s.dropLayer().layerEnded);
    s.undoLast();
    EXPECT_EQ(*s.map(), Patterned());
}

// Unsaved changes: what changes the map counts (an undo too), what only touches the view,
// the selection or the floating block does not; a save or a new read makes it clean.
TEST_F(Session, UnsavedChangesFollowTheMapsChangesAndTheSaves) {
    EXPECT_FALSE(EditingSession().unsavedChanges()); // no map
    EXPECT_FALSE(s.unsavedChanges());
    select(0, 0, 3, 2);
    s.copy();
    s.rotate();
    s.setColouring(MapMode::Texture, 10);
    EXPECT_FALSE(s.unsavedChanges());
    s.paste();
    EXPECT_TRUE(s.unsavedChanges());
    s.markSaved();
    EXPECT_FALSE(s.unsavedChanges());
    s.undoLast(); // back to the map as read, but not to the map as saved
    EXPECT_TRUE(s.unsavedChanges());
    s.markSaved();
    s.chooseTool(ToolKind::HeightPen);
    press(5, 5);
    release();
    EXPECT_TRUE(s.unsavedChanges());
    s.loadMap(Patterned());
    EXPECT_FALSE(s.unsavedChanges());
    bool applied = false;
    s.changeSize({-64, 319, -64, 191}, &applied);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(s.unsavedChanges());
    s.loadMap(Patterned());
    s.markChanged();
    EXPECT_TRUE(s.unsavedChanges());
}

// Undo and Redo go back to the states of their steps: back at the state last saved the map
// counts as saved again, with one level of undo and with more; a new edit after an undo makes
// a state of its own.
TEST_F(Session, UndoingBackToTheSavedStateCountsAsSaved) {
    for (const size_t levels : {size_t(1), size_t(5)}) {
        SCOPED_TRACE(levels);
        s.loadMap(Patterned());
        s.setUndoLimits(levels, UndoHistory::kDefaultBudgetBytes);
        s.chooseTool(ToolKind::HeightPen);
        press(5, 5);
        release();
        EXPECT_TRUE(s.unsavedChanges());
        s.undoLast(); // the map as read
        EXPECT_FALSE(s.unsavedChanges());
        s.redoLast();
        EXPECT_TRUE(s.unsavedChanges());
        s.markSaved();
        s.undoLast();
        EXPECT_TRUE(s.unsavedChanges());
        s.redoLast(); // the map as saved
        EXPECT_FALSE(s.unsavedChanges());
        s.undoLast();
        press(9, 9); // another edit from the map as read: not the saved state
        release();
        EXPECT_TRUE(s.unsavedChanges());
        EXPECT_FALSE(s.canRedo());
        s.undoLast();
        EXPECT_TRUE(s.unsavedChanges());
    }
    // Several steps: saved after the second of three, back and forth over it.
    s.loadMap(Patterned());
    s.setUndoLimits(5, UndoHistory::kDefaultBudgetBytes);
    for (int32_t i = 0; i < 2; ++i) {
        press(2 + 3 * i, 2);
        release();
    }
    s.markSaved();
    press(20, 2);
    release();
    const bool expected[] = {false, true, true};
    for (const bool unsaved : expected) {
        s.undoLast();
        EXPECT_EQ(s.unsavedChanges(), unsaved);
    }
    s.redoLast();
    s.redoLast();
    EXPECT_FALSE(s.unsavedChanges());
    bool applied = false;
    s.changeSize({-64, 319, -64, 191}, &applied);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(s.unsavedChanges());
    s.undoLast(); // the size change taken back
    EXPECT_FALSE(s.unsavedChanges());
}

TEST_F(Session, PensOnTheLayerChangeTheBlockWithoutAnUndo) {
    select(0, 0, 3, 3);
    s.copy();
    s.chooseTool(ToolKind::HeightPen);
    const SessionChange c = s.toolPress(PointerTarget::Layer, 1, 1, MouseButtons::Left());
    EXPECT_TRUE(c.mapCells.empty());
    EXPECT_EQ(c.layerElements, (std::vector<GridBounds>{{1, 1, 1, 1}}));
    EXPECT_FALSE(s.undo().waiting());
}

TEST_F(Session, ASizeChangeCarriesTheCellsOverAndLeavesNothingToUndo) {
    s.chooseTool(ToolKind::HeightPen);
    press(0, 0);
    release();
    ASSERT_TRUE(s.undo().waiting());
    const CellGrid before = *s.map();
    bool applied = false;
    const SessionChange c = s.changeSize({-64, 319, -64, 191}, &applied);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(c.wholeMap);
    EXPECT_FALSE(c.colouringOnly); // cells came and went
    EXPECT_EQ(c.sizeInfo.has_value(), true);
    ASSERT_TRUE(c.commands.has_value());
    EXPECT_FALSE(c.commands->undo);
    EXPECT_EQ(s.map()->at(191, 191), before.at(191, 191));
    EXPECT_EQ(s.map()->at(300, 0), Cell{});
    EXPECT_TRUE(s.undoLast().mapCells.empty());
}

TEST_F(Session, ANewColouringRecoloursEverythingAndTheLayerOnlyWhileItFloats) {
    SessionChange c = s.setColouring(MapMode::Texture, 500);
    EXPECT_TRUE(c.wholeMap);
    EXPECT_TRUE(c.colouringOnly); // the cells are as they were
    EXPECT_FALSE(c.newLayerPicture);
    EXPECT_EQ(s.zeroLevel(), 500);
    select(0, 0, 1, 1);
    s.copy();
    c = s.setColouring(MapMode::GrayHeight, 0);
    EXPECT_TRUE(c.newLayerPicture);
}

// A Map option chosen but not applied colours only the cells drawn from then on; the undo that
// follows recolours everything once, so that the map shows one colouring, and only once.
TEST_F(Session, UndoRecoloursTheWholeMapOnlyAfterAModeChosenButNotApplied) {
    const auto dabAndUndo = [this] {
        s.chooseTool(ToolKind::HeightPen);
        press(10, 20);
        release();
        return s.undoLast();
    };
    EXPECT_FALSE(dabAndUndo().wholeMap); // the mode is the one the map was coloured in

    s.setMapMode(MapMode::Texture);
    SessionChange undone = dabAndUndo();
    EXPECT_TRUE(undone.wholeMap);
    EXPECT_FALSE(undone.colouringOnly); // the undone cells changed too
    EXPECT_TRUE(undone.mapCells.empty());
    EXPECT_FALSE(dabAndUndo().wholeMap); // that undo coloured the map in the chosen mode

    // Whatever colours the whole map anew records the mode it is coloured in: an applied
    // colouring, a new map, a size change; each in a mode other than the one before, so that
    // a step that failed to record it would show.
    const std::pair<MapMode, std::function<void()>> recolouringEverything[] = {
        {MapMode::GrayHeight, [this] { s.setColouring(MapMode::GrayHeight, 0); }},
        {MapMode::ColourHeight, [this] { s.loadMap(Patterned()); }},
        {MapMode::Texture, [this] { s.changeSize(GridBounds{-64, 319, -64, 191}, nullptr); }},
    };
    for (const auto& [mode, recolourEverything] : recolouringEverything) {
        s.setMapMode(mode);
        recolourEverything();
        EXPECT_FALSE(dabAndUndo().wholeMap);
    }
}

TEST_F(Session, TheMultiplierReadsItsBoxesAsTheyReadAtThePress) {
    select(0, 0, 0, 0);
    s.chooseTool(ToolKind::Multiplier);
    s.multiplierBoxEdited(MultiplierBox::Factor, "2");
    s.chooseTool(ToolKind::Multiplier); // typing dropped it
    const int32_t h = s.map()->at(0, 0).height;
    press(0, 0);
    EXPECT_EQ(s.map()->at(0, 0).height, h * 2);
}

TEST_F(Session, SelectionMovesNameTheOutlineTheTextAndTheHandlesPointer) {
    s.chooseTool(ToolKind::Select);
    s.selectionPress(0, 0, MouseButtons::Left());
    const SessionChange dragged = s.selectionMove(5, 3, MouseButtons::Left(), nullptr);
    EXPECT_TRUE(dragged.selectionOutline);
    ASSERT_TRUE(dragged.selectInfo.has_value());
    EXPECT_EQ(*dragged.selectInfo, TextForCopy(s.selection().rect()));
    ASSERT_TRUE(dragged.commands.has_value());
    EXPECT_TRUE(dragged.commands->copy);
    s.toolRelease(MouseButtons::Left());
    // Without a button, just north of the selection: the north handle's pointer.
    std::optional<SizingPointer> pointer;
    const SessionChange searched = s.selectionMove(2, 4, MouseButtons{}, &pointer);
    EXPECT_EQ(pointer, SizingPointer::NorthSouth);
    EXPECT_FALSE(searched.selectionOutline);
    EXPECT_EQ(s.selection().handle(), SelHandle::N);
}

TEST_F(Session, ALayerDragNamesItsTextsAndCoversTheLayer) {
    select(0, 0, 3, 3);
    s.copy();
    LayerPress press;
    const SessionChange grabbed = s.layerPress(0.5, 0.5, MouseButtons::Right(), &press);
    ASSERT_TRUE(press.grabbed);
    EXPECT_EQ(grabbed.shiftInfo, "N 0  W 0");
    LayerMove move;
    const SessionChange dragged = s.layerMove(2.5, 0.5, MouseButtons::Right(), &move);
    ASSERT_TRUE(move.dragged);
    EXPECT_TRUE(move.positionChanged);
    EXPECT_TRUE(dragged.coverLayer);
    EXPECT_EQ(dragged.shiftInfo, TextForShift(s.pasteLayer()));
    EXPECT_EQ(dragged.pasteInfo, TextForPaste(s.pasteLayer()));
    EXPECT_TRUE(dragged.mapCells.empty()); // the map is not touched by a move
}

TEST_F(Session, CellInfoNamesTheMapCellsPlaceAndTheLayerElementsValues) {
    s.decimalSeparator = [] { return std::string(","); };
    EXPECT_EQ(s.mapCellInfo(-3, 5), " N 5 - E 3    H -0,06    T 2    R 1     No Hole");
    select(1, 1, 2, 2);
    s.copy();
    // An element has no place of its own: the text keeps the place's width in blanks.
    EXPECT_EQ(s.layerElementInfo(0, 0), "              H 0,1    T 2    R 1     No Hole");
}

TEST_F(Session, UndoAfterAWholeMapPasteRestoresEveryPage) {
    const CellGrid before = *s.map();
    s.selectAll();
    s.copy();
    s.chooseTool(ToolKind::HeightRectangle);
    const SessionChange raised = s.toolPress(PointerTarget::Layer, 0, 0, MouseButtons::Left());
    EXPECT_FALSE(raised.layerElements.empty());
    s.paste();
    EXPECT_NE(*s.map(), before);
    const SessionChange undone = s.undoLast();
    EXPECT_EQ(undone.mapCells, (std::vector<GridBounds>{kMap})); // four pages, one rectangle
    EXPECT_EQ(*s.map(), before);
}

} // namespace
} // namespace elev
