// The page-by-page undo against the whole-map snapshot as its reference: after any sequence of
// operations, each announcing its writes before making them, a restore must leave the map
// exactly as the whole-map restore does.

#include "model/page_undo.h"
#include "support/patterned_grid.h"
#include "support/undo_snapshot.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

// One operation: the rectangles it writes, each announced to the undo before the write.
using Operation = std::vector<GridBounds>;

void Write(CellGrid& map, const GridBounds& r, int32_t value) {
    for (int32_t y = std::max(r.minY, map.minY()); y <= std::min(r.maxY, map.maxY()); ++y)
        for (int32_t x = std::max(r.minX, map.minX()); x <= std::min(r.maxX, map.maxX()); ++x)
            map.at(x, y) = Cell{value, 9, 1, !map.at(x, y).hole};
}

// Three pages by two, the west column and north row of pages cut short.
const GridBounds kMap{-64, 63 + 128 + 40, -64, 63 + 60};

TEST(PageUndo, RestoresWhatTheWholeMapSnapshotRestores) {
    struct Case {
        const char* what;
        std::vector<Operation> operations; // only the last one is undone
    };
    const Case cases[] = {
        {"one cell", {{{0, 0, 0, 0}}}},
        {"a dab across a page corner", {{{60, 68, 60, 68}}}},
        {"the cut-short west and north pages", {{{200, 232, 120, 123}}}},
        {"a dab hanging over the map's edge", {{{-70, -60, -70, -60}}}},
        {"a stroke of many dabs", {{{0, 4, 0, 4}, {3, 7, 1, 5}, {100, 140, 2, 6}, {0, 4, 0, 4}}}},
        {"the whole map", {{kMap}}},
        {"two operations, the second undone", {{{0, 10, 0, 10}}, {{150, 160, 0, 10}}}},
        {"a second operation over the first one's page", {{{0, 10, 0, 10}}, {{5, 6, 5, 6}}}},
        {"an operation that writes nothing", {{{0, 10, 0, 10}}, {}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CellGrid pageMap = PatternedGrid(kMap, 1);
        CellGrid wholeMap = pageMap;
        PageUndo pages;
        UndoSnapshot whole;
        pages.reset(kMap);
        whole.reset(kMap);
        int32_t value = 7;
        for (const Operation& op : k.operations) {
            pages.begin();
            whole.save(wholeMap);
            EXPECT_TRUE(pages.waiting());
            for (const GridBounds& r : op) {
                ASSERT_TRUE(pages.keep(pageMap, r));
                Write(pageMap, r, value);
                Write(wholeMap, r, value);
                ++value;
            }
        }
        const std::vector<GridBounds> written = pages.restore(pageMap);
        whole.restore(wholeMap);
        EXPECT_EQ(pageMap, wholeMap);
        EXPECT_FALSE(pages.waiting());
        EXPECT_EQ(pages.keptCells(), 0u); // the pages are freed
        // Every changed cell lies in a written rectangle.
        for (const GridBounds& r : k.operations.back())
            for (int32_t y = std::max(r.minY, kMap.minY); y <= std::min(r.maxY, kMap.maxY); ++y)
                for (int32_t x = std::max(r.minX, kMap.minX); x <= std::min(r.maxX, kMap.maxX); ++x)
                    EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                            [&](const GridBounds& w) { return w.contains(x, y); }))
                        << x << "," << y;
    }
}

TEST(PageUndo, KeepsAndWritesBackOnlyThePagesTheOperationTouched) {
    struct Case {
        GridBounds touched;
        std::vector<GridBounds> written;
        size_t pages;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {{-64, 63, -64, 63}}, 1},
        {{63, 64, 0, 0}, {{-64, 191, -64, 63}}, 2},          // two pages merged along the row
        {{63, 64, 63, 64}, {{-64, 191, -64, 123}}, 4},       // four pages, one rectangle
        {{230, 231, 123, 123}, {{192, 231, 64, 123}}, 1},    // the cut-short corner page
        {{-1000, -64, -1000, -64}, {{-64, 63, -64, 63}}, 1}, // clipped to the map
        {{1000, 2000, 0, 0}, {}, 0},                         // off the map
        {kMap, {kMap}, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.touched);
        CellGrid map = PatternedGrid(kMap, 3);
        PageUndo undo;
        undo.reset(kMap);
        undo.begin();
        ASSERT_TRUE(undo.keep(map, k.touched));
        ASSERT_TRUE(undo.keep(map, k.touched)); // a second announcement copies nothing more
        EXPECT_EQ(undo.keptPages(), k.pages);
        EXPECT_EQ(undo.restore(map), k.written);
    }
}

TEST(PageUndo, OneLevelWithoutRedo) {
    CellGrid map = PatternedGrid(kMap, 5);
    PageUndo undo;
    undo.reset(kMap);
    EXPECT_FALSE(undo.waiting());
    EXPECT_TRUE(undo.restore(map).empty()); // nothing waits at first

    const CellGrid before = map;
    undo.begin();
    undo.keep(map, {0, 3, 0, 3});
    Write(map, {0, 3, 0, 3}, 11);
    EXPECT_FALSE(undo.restore(map).empty());
    EXPECT_EQ(map, before);
    EXPECT_FALSE(undo.waiting());

    Write(map, {0, 3, 0, 3}, 12); // a write after the restore is not undone: no second level
    const CellGrid changed = map;
    EXPECT_TRUE(undo.restore(map).empty());
    EXPECT_EQ(map, changed);

    // Without begin() nothing is kept.
    EXPECT_TRUE(undo.keep(map, kMap));
    EXPECT_EQ(undo.keptPages(), 0u);
}

TEST(PageUndo, ANewMapOrSizeLeavesNothingWaiting) {
    CellGrid map = PatternedGrid(kMap, 5);
    PageUndo undo;
    undo.reset(kMap);
    undo.begin();
    undo.keep(map, {0, 3, 0, 3});
    const GridBounds grown{kMap.minX - 128, kMap.maxX, kMap.minY, kMap.maxY + 128};
    undo.reset(grown); // the size change: the old cells were carried over, nothing waits
    EXPECT_FALSE(undo.waiting());
    EXPECT_EQ(undo.keptCells(), 0u);
    CellGrid resized = PatternedGrid(grown, 9);
    const CellGrid before = resized;
    EXPECT_TRUE(undo.restore(resized).empty());
    EXPECT_EQ(resized, before);
}

// Should the map's bounds differ from the snapshot's, a restore writes only the overlap, as
// the whole-map snapshot does.
TEST(PageUndo, RestoreOntoOtherBoundsWritesTheOverlapLikeTheWholeMapSnapshot) {
    const GridBounds others[] = {
        {kMap.minX - 128, kMap.maxX + 128, kMap.minY - 128, kMap.maxY + 128},
        {0, 100, 0, 50},
        {150, 400, -200, 10},
    };
    for (const GridBounds& other : others) {
        SCOPED_TRACE(::testing::Message() << other);
        const CellGrid old = PatternedGrid(kMap, 1);
        PageUndo pages;
        UndoSnapshot whole;
        pages.reset(kMap);
        whole.reset(kMap);
        pages.begin();
        pages.keep(old, kMap);
        whole.save(old);
        CellGrid pageMap = PatternedGrid(other, 50000);
        CellGrid wholeMap = pageMap;
        pages.restore(pageMap);
        whole.restore(wholeMap);
        EXPECT_EQ(pageMap, wholeMap);
    }
}

} // namespace
} // namespace elev
