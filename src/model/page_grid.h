#pragma once

#include "model/grid_bounds.h"
#include "model/page.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace elev {

// A map's cells cut into squares of kPageSide, counted from the map's south-east corner
// (MinX, MinY), as maps grow and shrink by whole pages there: the pages along the north and
// west edges of a map whose extent is not a multiple of kPageSide are smaller. Whoever keeps
// something per page (the page undo, the list of changed pages, the 3D view's tiles) counts
// them with this.
struct PageGrid {
    GridBounds map{};
    int32_t columns = 0;
    int32_t rows = 0;

    // The pages along a run of `cells` cells.
    static constexpr int32_t Along(int64_t cells) {
        return int32_t((cells + kPageSide - 1) / kPageSide);
    }
    static PageGrid Of(const GridBounds& map) {
        return PageGrid{map, Along(map.width()), Along(map.height())};
    }

    size_t count() const { return size_t(columns) * size_t(rows); }
    size_t index(int32_t column, int32_t row) const {
        return size_t(row) * size_t(columns) + size_t(column);
    }
    // The page of a cell of the map.
    int32_t columnOf(int32_t x) const {
        return int32_t((int64_t(x) - map.minX) / kPageSide);
    }
    int32_t rowOf(int32_t y) const { return int32_t((int64_t(y) - map.minY) / kPageSide); }

    // The cells of page (column, row), clipped to the map.
    GridBounds cellsOf(int32_t column, int32_t row) const {
        const int64_t minX = int64_t(map.minX) + int64_t(column) * kPageSide;
        const int64_t minY = int64_t(map.minY) + int64_t(row) * kPageSide;
        return GridBounds{int32_t(minX), int32_t(std::min<int64_t>(minX + kPageSide - 1, map.maxX)),
                          int32_t(minY), int32_t(std::min<int64_t>(minY + kPageSide - 1, map.maxY))};
    }

    // The first and last columns and rows of the pages that cells touch (clipped to the map);
    // nothing when they miss it.
    struct Span {
        int32_t column0, column1, row0, row1;
    };
    std::optional<Span> pagesOf(const GridBounds& cells) const {
        const int32_t minX = std::max(cells.minX, map.minX);
        const int32_t maxX = std::min(cells.maxX, map.maxX);
        const int32_t minY = std::max(cells.minY, map.minY);
        const int32_t maxY = std::min(cells.maxY, map.maxY);
        if (count() == 0 || minX > maxX || minY > maxY)
            return std::nullopt;
        return Span{columnOf(minX), columnOf(maxX), rowOf(minY), rowOf(maxY)};
    }
};

} // namespace elev
