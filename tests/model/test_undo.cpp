/*
 * Checks the whole-map snapshot behind a single undo. A reset gives it a zeroed grid of the given
 * bounds with nothing waiting, a save copies the map and marks it as waiting, and a restore writes
 * the copy back over the cells both grids share, answers that rectangle and ends the waiting. Each
 * save replaces the one before, so only the latest state can come back.
 */
#include "support/patterned_grid.h"
#include "support/undo_snapshot.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

TEST(Undo, RestoresExactlyTheMapBeforeTheOperation) {
    const GridBounds b{-5, 7, -3, 4};
    CellGrid map = PatternedGrid(b, 1);
    const CellGrid before = map;
    UndoSnapshot undo;
    undo.reset(b);
    EXPECT_FALSE(undo.waiting());
    EXPECT_EQ(undo.grid(), CellGrid(b)); // zero cells with the map's bounds

    undo.save(map);
    EXPECT_TRUE(undo.waiting());
    for (int32_t x = -5; x <= 7; ++x) // a stroke across the map, holes flipped too
        map.at(x, 0) = Cell{-9, 1, 2, !map.at(x, 0).hole};
    // A corner cell away from the stroke, so that putting back row 0 alone would not pass.
    map.at(-5, -3) = Cell{};
    const auto restored = undo.restore(map);
    ASSERT_TRUE(restored.has_value());
    // The bounds are equal here, so the shared rectangle is the whole map.
    EXPECT_EQ(*restored, b);
    EXPECT_EQ(map, before);
    EXPECT_FALSE(undo.waiting());   // a second Undo is impossible
    EXPECT_EQ(undo.grid(), before); // the grid keeps the restored state
}

TEST(Undo, OnlyTheLastSnapshotIsRestored) {
    const GridBounds b{0, 3, 0, 3};
    CellGrid map = PatternedGrid(b, 0);
    UndoSnapshot undo;
    undo.reset(b);
    undo.save(map);
    map.at(1, 1).height = 111; // first stroke
    const CellGrid afterFirst = map;
    undo.save(map); // the second stroke replaces the snapshot and stays enabled
    EXPECT_TRUE(undo.waiting());
    map.at(2, 2).height = 222;
    // Goes back to the second save: the 222 disappears, while the 111 of the first stroke stays.
    undo.restore(map);
    EXPECT_EQ(map, afterFirst);
}

TEST(Undo, ResetDisablesAndZeroesTheGrid) {
    UndoSnapshot undo;
    CellGrid map = PatternedGrid({0, 1, 0, 1}, 5);
    undo.reset(map.bounds());
    undo.save(map);
    undo.reset({10, 20, 10, 12}); // a new map was read
    EXPECT_FALSE(undo.waiting());
    EXPECT_EQ(undo.grid(), CellGrid(GridBounds{10, 20, 10, 12}));
}

TEST(Undo, RestoreWorksOnTheOverlapWhenBoundsDiffer) {
    struct Case {
        GridBounds old, now;
    };
    // The third case shares x 5 to 9 and y 0 to 6, so 35 cells are written and the rest of the new
    // map must stay. In the second the old map covers the new one, and every cell is replaced.
    const Case cases[] = {
        {{0, 9, 0, 9}, {-128, 137, -128, 137}}, // grown on every side
        {{-20, 20, -20, 20}, {-5, 5, 0, 20}},   // shrunk
        {{0, 9, 0, 9}, {5, 14, -3, 6}},         // moved, partly overlapping
        {{0, 0, 0, 0}, {0, 0, 0, 0}},           // one cell
    };
    for (const Case& k : cases) {
        const CellGrid old = PatternedGrid(k.old, 7);
        UndoSnapshot undo;
        undo.reset(k.old);
        undo.save(old);
        CellGrid now = PatternedGrid(k.now, 500000);
        // The restore writes into the map in place, so the cells outside the overlap need a copy
        // to be compared with.
        const CellGrid untouched = now;
        const auto o = undo.restore(now);
        ASSERT_TRUE(o.has_value());
        for (int32_t y = k.now.minY; y <= k.now.maxY; ++y)
            for (int32_t x = k.now.minX; x <= k.now.maxX; ++x) {
                // The loop visits only cells of the new map, so lying in the old bounds is the
                // same as lying in the overlap.
                const bool inOld = k.old.contains(x, y);
                EXPECT_EQ(o->contains(x, y), inOld);
                EXPECT_EQ(now.at(x, y), inOld ? old.at(x, y) : untouched.at(x, y)) << x << "," << y;
            }
    }
}

TEST(Undo, DisjointGridsRestoreNothing) {
    UndoSnapshot undo;
    const CellGrid old = PatternedGrid({0, 3, 0, 3}, 1);
    undo.reset(old.bounds());
    undo.save(old);
    // The y ranges agree and only x is apart: a shared range on one axis is not an overlap.
    CellGrid now = PatternedGrid({10, 12, 0, 3}, 2);
    const CellGrid before = now;
    EXPECT_FALSE(undo.restore(now).has_value());
    EXPECT_EQ(now, before);
    // The snapshot is used up even though no cell was written.
    EXPECT_FALSE(undo.waiting());
}

TEST(Undo, WithoutASnapshotRestoreLeavesTheMapAlone) {
    CellGrid map = PatternedGrid({0, 5, 0, 5}, 9);
    const CellGrid before = map;
    UndoSnapshot undo;
    undo.reset(map.bounds()); // zero cells, nothing waiting
    // The zeroed grid has the map's own bounds, so a restore that did not look at waiting() would
    // wipe the map.
    EXPECT_FALSE(undo.restore(map).has_value());
    EXPECT_EQ(map, before);
    undo.save(map);
    map.at(0, 0).height = 1;
    ASSERT_TRUE(undo.restore(map).has_value());
    map.at(0, 0).height = 2;
    EXPECT_FALSE(undo.restore(map).has_value()); // a second Undo does nothing
    EXPECT_EQ(map.at(0, 0).height, 2);
}

TEST(Undo, SaveIntoAGridOfOtherBoundsTakesTheMapsBounds) {
    UndoSnapshot undo; // never reset: no grid yet
    CellGrid map = PatternedGrid({-2, 2, -2, 2}, 3);
    undo.save(map);
    EXPECT_EQ(undo.grid(), map);
    undo.reset({0, 1, 0, 1});
    // The snapshot holds 2 by 2 cells and the map 5 by 5; the save must take on the map's bounds,
    // not clip the copy to its own.
    undo.save(map);
    EXPECT_EQ(undo.grid(), map);
}

} // namespace
} // namespace elev
