// The session's undo history: every operation of the undo table is one step, Redo puts back
// what Undo took back, and a size change is a step once there is more than one level.

#include "clipboard/selection.h"
#include "edit/editing_session.h"
#include "support/address_space_cap.h"
#include "support/patterned_grid.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace elev {
namespace {

// Two pages by two.
const GridBounds kMap{-64, 191, -64, 191};

// A patterned grid whose heights are not a plane, so that a smoothing changes them.
CellGrid Bumpy(const GridBounds& b) {
    CellGrid g = PatternedGrid(b, 5);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x)
            g.at(x, y).height = (x * x + 3 * y * y) % 977;
    return g;
}

struct History : ::testing::Test {
    EditingSession s;
    void SetUp() override { s.loadMap(PatternedGrid(kMap, 4)); }
    void stroke(int32_t x, int32_t y) {
        s.toolPress(PointerTarget::Canvas, x, y, MouseButtons::Left());
        s.toolMove(PointerTarget::Canvas, x + 1, y, MouseButtons::Left());
        s.toolMove(PointerTarget::Canvas, x + 2, y + 1, MouseButtons::Left());
        s.toolRelease(MouseButtons::Left());
    }
    // A Smooth Rectangle click over the whole map while the address space has only `room`
    // bytes more than the process uses.
    SessionChange smoothAllWithin(uint64_t room) {
        s.selectAll();
        s.chooseTool(ToolKind::SmoothRectangle);
        const AddressSpaceCap cap(room);
        SessionChange c = s.toolPress(PointerTarget::Canvas, 0, 0, MouseButtons::Left());
        s.toolRelease(MouseButtons::Left());
        return c;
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

// The unsaved mark against the map itself, over random walks of edits, undos, redos, saves
// and new limits that drop steps (by count and by memory, also the step just made when it is
// larger than the budget). Every edit writes a height never written before, so the map is
// the same as when it was saved exactly when it is back in that state.
TEST_F(History, TheUnsavedMarkFollowsTheMapAsStepsAreDropped) {
    constexpr size_t kPage = 128 * 128 * sizeof(Cell);
    const size_t budgets[] = {kPage, 2 * kPage, 3 * kPage, size_t(512) << 20};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int32_t n) {
            return int32_t(std::uniform_int_distribution<int32_t>(0, n - 1)(rng));
        };
        s.loadMap(PatternedGrid(kMap, 4));
        s.setUndoLimits(size_t(1 + pick(5)), budgets[pick(4)]);
        CellGrid saved = *s.map();
        int32_t height = 1;
        for (int step = 0; step < 250; ++step) {
            SCOPED_TRACE(step);
            const int32_t what = pick(20);
            if (what < 8) { // a pencil stroke over one to four pages
                s.commitPaintBox(PaintBox::Height, std::to_string(height++));
                s.chooseTool(ToolKind::Pencil);
                s.selectBrush(BrushShape::Square, kBrushSizes[pick(6)]);
                stroke(kMap.minX + pick(250), kMap.minY + pick(250));
            } else if (what < 9) { // the whole map filled
                s.commitPaintBox(PaintBox::Height, std::to_string(height++));
                s.selectAll();
                s.chooseTool(ToolKind::FillRectangle);
                s.toolPress(PointerTarget::Canvas, 0, 0, MouseButtons::Left());
                s.toolRelease(MouseButtons::Left());
            } else if (what < 13) {
                s.undoLast();
            } else if (what < 17) {
                s.redoLast();
            } else if (what < 19) {
                s.markSaved();
                saved = *s.map();
            } else {
                s.setUndoLimits(size_t(1 + pick(5)), budgets[pick(4)]);
            }
            ASSERT_EQ(s.unsavedChanges(), !(*s.map() == saved));
        }
    }
}

// An operation whose pages do not fit in the free memory goes on without its undo: the history
// is emptied, and the mark still tells the map from the one saved, before and after.
TEST_F(History, AnEditThatCannotBeKeptLeavesTheMarkRight) {
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    const GridBounds big{-512, 511, -512, 511}; // 8 x 8 pages, 8 MiB of cells
    s.loadMap(PatternedGrid(big, 5));
    s.setUndoLimits(5, size_t(512) << 20);
    s.chooseTool(ToolKind::Pencil);
    int32_t height = 1;
    const auto edit = [&](int32_t x, int32_t y) {
        s.commitPaintBox(PaintBox::Height, std::to_string(height++));
        stroke(x, y);
    };
    edit(0, 0);
    s.markSaved();
    CellGrid saved = *s.map();
    edit(200, 0);
    s.undoLast();
    EXPECT_FALSE(s.unsavedChanges());
    s.selectAll();
    s.chooseTool(ToolKind::FillRectangle);
    s.commitPaintBox(PaintBox::Height, std::to_string(height++));
    {
        AddressSpaceCap cap(uint64_t(2) << 20); // less than the map's pages
        s.toolPress(PointerTarget::Canvas, 0, 0, MouseButtons::Left());
        s.toolRelease(MouseButtons::Left());
    }
    ASSERT_EQ(s.map()->at(300, 300).height, (height - 1) * 100); // the fill went on
    EXPECT_FALSE(s.commands().undo);
    EXPECT_FALSE(s.canRedo());
    EXPECT_TRUE(s.unsavedChanges());
    s.chooseTool(ToolKind::Pencil);
    edit(-300, 100);
    s.undoLast(); // back to the fill, which was never saved
    EXPECT_TRUE(s.unsavedChanges());
    EXPECT_FALSE(s.commands().undo);
    s.markSaved();
    saved = *s.map();
    s.redoLast();
    EXPECT_TRUE(s.unsavedChanges());
    s.undoLast();
    EXPECT_FALSE(s.unsavedChanges());
    EXPECT_EQ(*s.map(), saved);
}

// A smoothing refused for lack of memory for its copy leaves the map as it was, and so the map
// counts as saved still.
TEST_F(History, ASmoothingRefusedForMemoryLeavesTheMapSaved) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    const GridBounds big{-512, 511, -512, 511}; // 8 x 8 pages, 8 MiB of cells
    s.loadMap(Bumpy(big));
    const CellGrid read = *s.map();
    const SessionChange c = smoothAllWithin(uint64_t(4) << 20); // less than the copy of the selection
    ASSERT_FALSE(c.refusal.empty());
    EXPECT_EQ(*s.map(), read);
    EXPECT_FALSE(s.unsavedChanges());
    s.undoLast();
    EXPECT_FALSE(s.unsavedChanges());
    EXPECT_EQ(*s.map(), read);
}

// A smoothing refused for lack of memory for its copy leaves the history as it was: Undo and
// Redo take back and put back the edits before it, and with nothing before there is nothing to
// undo. With one level the step of the edit before still waits.
TEST_F(History, AnEditRefusedForMemoryLeavesTheHistoryAsItWas) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    struct Case {
        const char* name;
        size_t levels;
        int edits;     // pencil strokes before the refusal
        int undoneOf;  // of which this many are undone, to wait for Redo
        bool saved;    // the map is marked saved just before the refusal
    };
    const Case cases[] = {
        {"one level, nothing before", 1, 0, 0, false},
        {"one level, an edit before", 1, 1, 0, false},
        {"one level, an edit before, saved", 1, 1, 0, true},
        {"one level, an edit undone before", 1, 1, 1, false},
        {"three levels, three edits before", 3, 3, 0, false},
        {"three levels, two edits, one undone", 3, 2, 1, true},
    };
    const GridBounds big{-512, 511, -512, 511}; // 8 x 8 pages, 8 MiB of cells
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        s.loadMap(Bumpy(big));
        s.setUndoLimits(k.levels, size_t(512) << 20);
        std::vector<CellGrid> maps{*s.map()};
        s.chooseTool(ToolKind::Pencil);
        for (int e = 0; e < k.edits; ++e) {
            s.commitPaintBox(PaintBox::Height, std::to_string(e + 1));
            stroke(-300 + 250 * e, 100);
            maps.push_back(*s.map());
        }
        for (int u = 0; u < k.undoneOf; ++u)
            s.undoLast();
        if (k.saved)
            s.markSaved();
        const CellGrid map = *s.map();
        const bool undo = s.commands().undo, redo = s.canRedo(), unsaved = s.unsavedChanges();
        const size_t undoSteps = s.undo().undoSteps(), redoSteps = s.undo().redoSteps();
        const SessionChange c = smoothAllWithin(uint64_t(4) << 20); // less than the copy
        ASSERT_FALSE(c.refusal.empty());
        EXPECT_FALSE(c.commands.has_value()); // the buttons stay as they were
        EXPECT_EQ(*s.map(), map);
        EXPECT_EQ(s.commands().undo, undo);
        EXPECT_EQ(s.canRedo(), redo);
        EXPECT_EQ(s.undo().undoSteps(), undoSteps);
        EXPECT_EQ(s.undo().redoSteps(), redoSteps);
        EXPECT_EQ(s.unsavedChanges(), unsaved);
        // Undo takes back the edits before the refusal, newest first, and Redo puts them back
        const size_t at = size_t(k.edits - k.undoneOf);
        for (size_t i = at; i > at - undoSteps; --i) {
            s.undoLast();
            ASSERT_EQ(*s.map(), maps[i - 1]);
        }
        EXPECT_FALSE(s.commands().undo);
        for (size_t i = at - undoSteps; i < at + redoSteps; ++i)
            s.redoLast();
        EXPECT_EQ(*s.map(), maps[at + redoSteps]);
        EXPECT_FALSE(s.canRedo());
    }
}

// With room for the smoothing's copy but not for its undo pages the smoothing goes on without
// its undo, as any edit whose pages do not fit: nothing is left to undo, and the map counts as
// changed.
TEST_F(History, ASmoothingWithRoomForItsCopyButNotItsPagesGoesOnWithoutUndo) {
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    const GridBounds big{-512, 511, -512, 511}; // 8 x 8 pages, 8 MiB of cells
    s.loadMap(Bumpy(big));
    const CellGrid read = *s.map();
    const SessionChange c = smoothAllWithin(uint64_t(12) << 20); // the copy, and half of the pages
    EXPECT_TRUE(c.refusal.empty());
    EXPECT_NE(*s.map(), read);
    EXPECT_FALSE(s.commands().undo);
    EXPECT_TRUE(s.unsavedChanges());
    s.undoLast();
    EXPECT_NE(*s.map(), read);
}

// An edit that writes no new value into any cell is still an undo step: Undo is enabled, and
// with one level it takes the place of the edit before, so that Undo then changes nothing and
// the edit before can no longer be taken back. A rectangle tool's click outside the selection is
// no step at all.
TEST_F(History, AnEditThatChangesNoCellIsStillAStep) {
    struct Case {
        const char* name;
        std::function<void(History&)> act;
        bool step;
    };
    const auto press = [](History& h, int32_t x, int32_t y) {
        h.s.toolPress(PointerTarget::Canvas, x, y, MouseButtons::Left());
        h.s.toolRelease(MouseButtons::Left());
    };
    const Case cases[] = {
        {"pencil with every box masked",
         [&](History& h) {
             h.s.commitPaintBox(PaintBox::Height, "*");
             h.s.commitPaintBox(PaintBox::Texture, "*");
             h.s.commitPaintBox(PaintBox::Rotation, "*");
             while (h.s.paintBoxTexts().hole != "*")
                 h.s.clickHoleBox();
             h.s.chooseTool(ToolKind::Pencil);
             h.stroke(10, 10);
         },
         true},
        {"height pen with step 0",
         [&](History& h) {
             h.s.commitHeightStep("0");
             h.s.chooseTool(ToolKind::HeightPen);
             h.stroke(10, 10);
         },
         true},
        {"smooth pen of size 1 on the map's edge",
         [&](History& h) {
             h.s.selectBrush(BrushShape::Square, 1);
             h.s.chooseTool(ToolKind::SmoothPen);
             press(h, kMap.minX, 20);
         },
         true},
        {"height rectangle with step 0",
         [&](History& h) {
             h.s.commitHeightStep("0");
             h.select(0, 0, 30, 30);
             h.s.chooseTool(ToolKind::HeightRectangle);
             press(h, 5, 5);
         },
         true},
        {"smooth rectangle over two columns",
         [&](History& h) {
             h.select(0, 0, 1, 30);
             h.s.chooseTool(ToolKind::SmoothRectangle);
             press(h, 1, 5);
         },
         true},
        {"fill with the value the cells have",
         [&](History& h) {
             h.select(0, 0, 30, 30);
             h.s.chooseTool(ToolKind::FillRectangle); // the paint value of the edit before
             press(h, 5, 5);
         },
         true},
        {"fill clicked outside the selection",
         [&](History& h) {
             h.select(0, 0, 30, 30);
             h.s.chooseTool(ToolKind::FillRectangle);
             press(h, 50, 50);
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        s.loadMap(Bumpy(kMap));
        const CellGrid read = *s.map();
        // the edit before: a fill of the whole map with one value
        s.commitPaintBox(PaintBox::Height, "7");
        s.commitPaintBox(PaintBox::Texture, "3");
        s.selectAll();
        s.chooseTool(ToolKind::FillRectangle);
        s.toolPress(PointerTarget::Canvas, 100, -40, MouseButtons::Left());
        s.toolRelease(MouseButtons::Left());
        const CellGrid edited = *s.map();
        ASSERT_NE(edited, read);
        k.act(*this);
        ASSERT_EQ(*s.map(), edited);
        EXPECT_TRUE(s.commands().undo);
        s.undoLast();
        EXPECT_EQ(*s.map(), k.step ? edited : read);
        EXPECT_FALSE(s.commands().undo);
    }
}

} // namespace
} // namespace elev
