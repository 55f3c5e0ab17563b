// The undo history: steps taken back newest first and put back again, within the count and
// the memory budget, the oldest dropped first; with one level the single undo.

#include "model/undo_history.h"
#include "support/patterned_grid.h"

#include <gtest/gtest.h>
#include <vector>

namespace elev {
namespace {

// Three pages by two, the west column and north row of pages cut short.
const GridBounds kMap{-64, 63 + 128 + 40, -64, 63 + 60};
constexpr size_t kPageBytes = 128 * 128 * sizeof(Cell);

void Write(CellGrid& map, const GridBounds& r, int32_t value) {
    for (int32_t y = std::max(r.minY, map.minY()); y <= std::min(r.maxY, map.maxY()); ++y)
        for (int32_t x = std::max(r.minX, map.minX()); x <= std::min(r.maxX, map.maxX()); ++x)
            map.at(x, y) = Cell{value, 9, 1, !map.at(x, y).hole};
}

// One operation: announced, then written, as the editing tools do.
void Operate(UndoHistory& h, CellGrid& map, const std::vector<GridBounds>& dabs, int32_t value) {
    ASSERT_TRUE(h.begin());
    for (const GridBounds& d : dabs) {
        ASSERT_TRUE(h.keep(map, d));
        Write(map, d, value++);
    }
}

TEST(UndoHistory, TwentyStrokesGoBackToTheMapAsReadAndForwardAgain) {
    CellGrid map = PatternedGrid(kMap, 1);
    UndoHistory h;
    h.setLimits(100, UndoHistory::kDefaultBudgetBytes);
    h.reset(kMap);
    std::vector<CellGrid> states{map};
    for (int32_t i = 0; i < 20; ++i) {
        // strokes of several dabs, some across page borders, some over earlier strokes' pages
        const int32_t x = -60 + (i * 37) % 280, y = -60 + (i * 53) % 180;
        Operate(h, map, {{x, x + 3, y, y + 3}, {x + 2, x + 9, y + 1, y + 2}, {x, x, y + 6, y + 8}},
                1000 * i);
        states.push_back(map);
    }
    EXPECT_EQ(h.undoSteps(), 20u);
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(h.waiting());
        const UndoHistory::Applied a = h.undo(map);
        EXPECT_TRUE(a.done);
        EXPECT_FALSE(a.cells.empty());
        ASSERT_EQ(map, states[i - 1]);
    }
    EXPECT_FALSE(h.waiting());
    EXPECT_FALSE(h.undo(map).done);
    EXPECT_EQ(map, states.front());
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(h.canRedo());
        EXPECT_TRUE(h.redo(map).done);
        ASSERT_EQ(map, states[i]);
    }
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo(map).done);
    // back half way, then a new edit: what could be redone is gone, the rest still undoes
    for (int i = 0; i < 10; ++i)
        h.undo(map);
    Operate(h, map, {{0, 0, 0, 0}}, 77);
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.undoSteps(), 11u);
    h.undo(map);
    EXPECT_EQ(map, states[10]);
    // a read empties the history
    h.reset(kMap);
    EXPECT_FALSE(h.waiting());
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.bytes(), 0u);
}

TEST(UndoHistory, TheBudgetAndTheCountDropTheOldestSteps) {
    struct Case {
        const char* what;
        size_t levels, budget;
        std::vector<std::vector<GridBounds>> operations;
        size_t stepsLeft;
    };
    const GridBounds page0{0, 0, 0, 0}, page1{100, 100, 0, 0}, pages01{0, 100, 0, 0};
    const Case cases[] = {
        {"five one-page steps in 3.5 pages",
         100,
         kPageBytes * 7 / 2,
         {{page0}, {page1}, {page0}, {page1}, {page0}},
         3},
        {"five steps, four levels",
         4,
         UndoHistory::kDefaultBudgetBytes,
         {{page0}, {page1}, {page0}, {page1}, {page0}},
         4},
        {"a stroke growing past the budget drops the older steps as it goes",
         100,
         kPageBytes * 2,
         {{page0}, {page1}, {page0, page1}},
         1},
        {"a step larger than the whole budget is kept alone",
         100,
         kPageBytes / 2,
         {{page0}, {pages01}},
         1},
        {"the whole map over a small budget", 100, 1, {{page0}, {kMap}}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CellGrid map = PatternedGrid(kMap, 2);
        UndoHistory h;
        h.setLimits(k.levels, k.budget);
        h.reset(kMap);
        std::vector<CellGrid> states{map};
        int32_t value = 5;
        for (const auto& op : k.operations) {
            Operate(h, map, op, value);
            value += 10;
            states.push_back(map);
        }
        EXPECT_EQ(h.undoSteps(), k.stepsLeft);
        EXPECT_TRUE(h.bytes() <= k.budget || h.undoSteps() == 1);
        // the newest steps are the ones left, and they undo exactly
        for (size_t i = 0; i < k.stepsLeft; ++i) {
            ASSERT_TRUE(h.undo(map).done);
            EXPECT_EQ(map, states[states.size() - 2 - i]);
        }
        EXPECT_FALSE(h.waiting());
    }

    // A smaller limit drops at once, the oldest first, and a redo step before the last one.
    CellGrid map = PatternedGrid(kMap, 3);
    UndoHistory h;
    h.setLimits(10, UndoHistory::kDefaultBudgetBytes);
    h.reset(kMap);
    for (int32_t i = 0; i < 4; ++i)
        Operate(h, map, {{0, 0, 0, 0}}, i);
    const CellGrid afterTwo = [&] {
        CellGrid m = PatternedGrid(kMap, 3);
        Write(m, {0, 0, 0, 0}, 0);
        Write(m, {0, 0, 0, 0}, 1);
        return m;
    }();
    h.undo(map);
    h.setLimits(2, UndoHistory::kDefaultBudgetBytes);
    EXPECT_EQ(h.undoSteps() + h.redoSteps(), 2u);
    EXPECT_EQ(h.redoSteps(), 1u);
    h.undo(map);
    EXPECT_EQ(map, afterTwo);
    EXPECT_FALSE(h.waiting());
}

// The number of the state on a step's other side goes with the step: Undo answers the number
// the step was made with and keeps the one it is given for Redo, and the dropped steps (by the
// count, by a new edit after an undo) take their numbers with them.
TEST(UndoHistory, EachStepCarriesTheStateOnItsOtherSide) {
    CellGrid map = PatternedGrid(kMap, 7);
    UndoHistory h;
    h.setLimits(3, UndoHistory::kDefaultBudgetBytes);
    h.reset(kMap);
    // The map's states are numbered 1, 2, ... one an operation; the fourth drops the first step.
    for (uint64_t n = 1; n <= 4; ++n) {
        ASSERT_TRUE(h.begin(n));
        ASSERT_TRUE(h.keep(map, {0, 0, 0, 0}));
        Write(map, {0, 0, 0, 0}, int32_t(n));
    }
    uint64_t state = 5;
    for (const uint64_t expected : {4, 3, 2}) {
        const UndoHistory::Applied a = h.undo(map, state);
        ASSERT_TRUE(a.done);
        EXPECT_EQ(a.state, expected);
        state = a.state;
    }
    EXPECT_FALSE(h.undo(map, state).done);
    for (const uint64_t expected : {3, 4}) {
        const UndoHistory::Applied a = h.redo(map, state);
        EXPECT_EQ(a.state, expected);
        state = a.state;
    }
    // a new edit from state 4 (made state 6) drops the redo step that led to 5
    ASSERT_TRUE(h.begin(state));
    ASSERT_TRUE(h.keep(map, {0, 0, 0, 0}));
    EXPECT_FALSE(h.canRedo());
    // a size change is a step of its own with the number of the map before it
    CellGrid before = map;
    h.sizeChanged(std::move(before), kMap, 6);
    EXPECT_EQ(h.undo(map, 7).state, 6u);
    EXPECT_EQ(h.undo(map, 6).state, 4u);
    EXPECT_EQ(h.redo(map, 4).state, 6u);
    EXPECT_EQ(h.redo(map, 6).state, 7u);
}

// The defaults: one level, as the single whole-map undo. Undo takes the last operation back
// and is then disabled; a new operation replaces it; Redo puts the undone one back.
TEST(UndoHistory, TheDefaultsAreTheSingleLevel) {
    CellGrid map = PatternedGrid(kMap, 5);
    UndoHistory h;
    EXPECT_EQ(h.levels(), 1u);
    EXPECT_EQ(h.budgetBytes(), size_t(512) << 20);
    h.reset(kMap);
    EXPECT_FALSE(h.waiting());
    EXPECT_FALSE(h.undo(map).done);

    Operate(h, map, {{0, 3, 0, 3}}, 10);
    const CellGrid second = map;
    Operate(h, map, {{150, 160, 0, 3}}, 20);
    const CellGrid third = map;
    EXPECT_EQ(h.undoSteps(), 1u);
    EXPECT_TRUE(h.undo(map).done);
    EXPECT_EQ(map, second); // only the last operation
    EXPECT_FALSE(h.waiting());
    EXPECT_FALSE(h.undo(map).done);
    EXPECT_EQ(map, second);
    EXPECT_TRUE(h.redo(map).done);
    EXPECT_EQ(map, third);
    EXPECT_TRUE(h.waiting());
    EXPECT_TRUE(h.undo(map).done);
    Operate(h, map, {{0, 0, 0, 0}}, 30); // a new edit: nothing to redo
    EXPECT_FALSE(h.canRedo());

    // A size change leaves nothing to undo or redo.
    h.undo(map);
    const GridBounds grown{kMap.minX, kMap.maxX + 128, kMap.minY, kMap.maxY};
    CellGrid resized = PatternedGrid(grown, 9);
    h.sizeChanged(std::move(map), grown);
    EXPECT_FALSE(h.waiting());
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.bytes(), 0u);
    // and the steps after it keep pages of the new bounds
    const CellGrid before = resized;
    Operate(h, resized, {{kMap.maxX + 100, kMap.maxX + 100, 0, 0}}, 40);
    h.undo(resized);
    EXPECT_EQ(resized, before);
}

TEST(UndoHistory, ASizeChangeIsAStepWithMoreLevels) {
    CellGrid map = PatternedGrid(kMap, 6);
    UndoHistory h;
    h.setLimits(10, UndoHistory::kDefaultBudgetBytes);
    h.reset(kMap);
    Operate(h, map, {{0, 5, 0, 5}}, 50);
    const CellGrid beforeResize = map;
    const GridBounds shrunk{kMap.minX, kMap.minX + 127, kMap.minY, kMap.maxY};
    CellGrid small(shrunk);
    for (int32_t y = shrunk.minY; y <= shrunk.maxY; ++y)
        for (int32_t x = shrunk.minX; x <= shrunk.maxX; ++x)
            small.at(x, y) = map.at(x, y);
    h.sizeChanged(std::move(map), shrunk);
    map = std::move(small);
    EXPECT_EQ(h.bounds(), shrunk);
    Operate(h, map, {{-60, -50, 0, 0}}, 60);
    const CellGrid afterEdit = map;
    EXPECT_EQ(h.undoSteps(), 3u);

    h.undo(map); // the edit on the small map
    const CellGrid smallMap = map;
    const size_t held = h.bytes();
    const UndoHistory::Applied back = h.undo(map); // the size change
    EXPECT_TRUE(back.boundsChanged);
    EXPECT_EQ(map, beforeResize);
    // the step holds the small map now, not the big one
    EXPECT_EQ(h.bytes(),
              held - beforeResize.size() * sizeof(Cell) + smallMap.size() * sizeof(Cell));
    EXPECT_EQ(h.bounds(), kMap);
    h.undo(map);
    EXPECT_EQ(map, PatternedGrid(kMap, 6));

    h.redo(map);
    EXPECT_EQ(map, beforeResize);
    EXPECT_TRUE(h.redo(map).boundsChanged);
    EXPECT_EQ(map, smallMap);
    h.redo(map);
    EXPECT_EQ(map, afterEdit);
    // a new edit after undoing the size change keeps pages of the old bounds
    h.undo(map);
    h.undo(map);
    Operate(h, map, {{200, 210, 100, 110}}, 70);
    EXPECT_FALSE(h.canRedo());
    h.undo(map);
    EXPECT_EQ(map, beforeResize);
}

} // namespace
} // namespace elev
