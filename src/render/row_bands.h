#pragma once

#include "model/cell_grid.h"
#include "model/split_work.h"
#include "model/work_threads.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace elev {

// How many bands of rows a picture part is drawn in at once: one band per core, at most 16,
// each worth at least 2^20 cells of plain colouring, and none for parts worth less than 2^22
// (one core does those sooner than threads start). `costPerCell` is the work per cell in
// plain colourings, so that costlier drawing is banded from smaller parts. A fresh picture's
// pages are faulted in by the bands too, so a map-sized picture gains from more bands than
// memory bandwidth alone would need.
inline int64_t RowBandsFor(const GridBounds& part, int64_t costPerCell) {
    constexpr int64_t kBandedWork = int64_t(1) << 22;
    constexpr int64_t kWorkPerBand = int64_t(1) << 20;
    constexpr int64_t kMaxBands = 16;
    const int64_t work = part.cellCount() * std::max<int64_t>(costPerCell, 1);
    if (work < kBandedWork)
        return 1;
    const int64_t cores = WorkThreads();
    return std::max<int64_t>(
        1, std::min({cores, kMaxBands, work / kWorkPerBand, int64_t(part.height())}));
}

// Runs band(rows) for `bands` bands of whole rows that together make up `part`, on
// short-lived threads (the calling one among them) when there are several, and returns when
// all are done.
template <typename Band> void InRowBands(const GridBounds& part, int64_t bands, const Band& band) {
    if (bands <= 1) {
        band(part);
        return;
    }
    SplitWork(size_t(bands), [&](size_t b) {
        GridBounds rows = part;
        rows.minY = int32_t(part.minY + part.height() * int64_t(b) / bands);
        rows.maxY = int32_t(part.minY + part.height() * (int64_t(b) + 1) / bands - 1);
        band(rows);
    });
}

} // namespace elev
