// Pages mapped on a huge-page boundary, and a grid that takes such pages over as they are.
#include "model/cell_grid.h"
#include "model/mapped_pages.h"
#include "support/address_space_cap.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace elev {
namespace {

// Whether the page that holds p is mapped (of whatever access).
bool Mapped(const void* p) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(SmallPageBytes() - 1);
    unsigned char resident = 0;
    return ::mincore(reinterpret_cast<void*>(page), 1, &resident) == 0;
}

bool OnHugeBoundary(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % kHugePageBytes == 0;
}

TEST(MappedPages, WholePagesOfZeroOnAHugePageBoundaryAndNothingBeyond) {
    const size_t page = SmallPageBytes();
    for (const size_t bytes : {size_t(1), page, page + 1, kHugePageBytes, 3 * kHugePageBytes + 5}) {
        SCOPED_TRACE(bytes);
        MappedPages pages(bytes);
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(OnHugeBoundary(pages.data()));
        EXPECT_EQ(pages.bytes(), (bytes + page - 1) / page * page);
        for (size_t i = 0; i < pages.bytes(); i += 509)
            ASSERT_EQ(pages.data()[i], 0) << i;
        pages.data()[pages.bytes() - 1] = 7; // the last byte is writable
        // What was mapped past the end to find the boundary is given back.
        EXPECT_FALSE(Mapped(pages.data() + pages.bytes()));
        EXPECT_TRUE(Mapped(pages.data() + pages.bytes() - 1));
    }
}

TEST(MappedPages, KeepingTheFirstPagesAndGoingGiveThePagesBack) {
    const size_t page = SmallPageBytes();
    MappedPages pages(4 * kHugePageBytes);
    char* const start = pages.data();
    pages.keepFirst(page + 1);
    EXPECT_EQ(pages.bytes(), 2 * page);
    EXPECT_TRUE(Mapped(start + 2 * page - 1));
    EXPECT_FALSE(Mapped(start + 2 * page));
    pages.keepFirst(10 * page); // never more than there is
    EXPECT_EQ(pages.bytes(), 2 * page);

    MappedPages taker = std::move(pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(taker.data(), start);
    taker = MappedPages(page);
    EXPECT_FALSE(Mapped(start));
}

TEST(MappedPages, AddressSpaceOnlyReadsAsZeroOnceMadeAccessible) {
    MappedPages reserved(size_t(1) << 32, PageAccess::None);
    EXPECT_TRUE(OnHugeBoundary(reserved.data()));
    char* const part = reserved.data() + (size_t(1) << 31);
    ASSERT_EQ(::mprotect(part, kHugePageBytes, PROT_READ | PROT_WRITE), 0);
    EXPECT_EQ(part[kHugePageBytes - 1], 0);
    part[0] = 1;
}

TEST(MappedPages, WhatTheSystemRefusesIsBadAlloc) {
    for (const size_t bytes : {size_t(-1), size_t(-1) / 2, size_t(1) << 60}) {
        SCOPED_TRACE(bytes);
        EXPECT_THROW(MappedPages{bytes}, std::bad_alloc);
        EXPECT_THROW(MappedPages(bytes, PageAccess::None), std::bad_alloc);
    }
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    const AddressSpaceCap cap(uint64_t(16) << 20);
    EXPECT_THROW(MappedPages{size_t(64) << 20}, std::bad_alloc);
}

Cell Numbered(size_t i) {
    return Cell{int32_t(i * 13) - 7000, uint8_t(i), uint8_t(i >> 8), i % 3 == 0, 0};
}

// A grid of more than one huge page, so that its pages are handed over as they are in the
// large maps read from a stream.
TEST(CellGrid, TakesMappedPagesOverAsWrittenAndGivesThemBack) {
    const GridBounds bounds{-300, 299, -500, 499};
    const size_t count = size_t(bounds.cellCount());
    MappedPages pages(count * sizeof(Cell) + 100);
    Cell* const cells = reinterpret_cast<Cell*>(pages.data());
    for (size_t i = 0; i < count; i += 2)
        cells[i] = Numbered(i);

    CellGrid grid(bounds, std::move(pages));
    EXPECT_TRUE(pages.empty());
    ASSERT_EQ(grid.data(), cells);
    EXPECT_EQ(grid.size(), count);
    EXPECT_EQ(grid.bounds(), bounds);
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(grid.data()[i], i % 2 == 0 ? Numbered(i) : Cell{}) << i;
    EXPECT_EQ(grid.at(-300, -500), Numbered(0));

    // A copy has cells of its own, equal until one of them changes.
    CellGrid copy = grid;
    EXPECT_NE(copy.data(), grid.data());
    EXPECT_EQ(copy, grid);
    copy.at(0, 0).height += 1;
    EXPECT_NE(copy, grid);
    copy = grid; // same size: into the cells it has
    EXPECT_EQ(copy, grid);

    // Moved on, then replaced: the pages go back to the system.
    CellGrid moved = std::move(grid);
    EXPECT_TRUE(grid.empty());
    EXPECT_EQ(moved.data(), cells);
    moved = CellGrid::block(2, 2);
    EXPECT_FALSE(Mapped(cells));
}

} // namespace
} // namespace elev
