#pragma once

// The cells of a grid whose east and west edges and south edge are known while its north edge
// is not yet: rows are added to the north as they are needed, in address space set aside for
// every row the grid may have, so that no row moves while it grows. At the end the rows become
// a CellGrid's cells, handed over page by page rather than copied where the system allows.

#include "formats/cell_rows.h"
#include "model/cell_grid.h"
#include "model/mapped_pages.h"

#include <cstddef>
#include <cstdint>

namespace elev {

class GrowingRows {
  public:
    // Room for up to maxRows rows from minY northwards, of cells minX..maxX; no row is ready
    // yet. Throws std::bad_alloc when the address space cannot be had.
    GrowingRows(int32_t minX, int32_t maxX, int32_t minY, int64_t maxRows);
    GrowingRows(const GrowingRows&) = delete;
    GrowingRows& operator=(const GrowingRows&) = delete;

    int32_t minX() const { return minX_; }
    int32_t maxX() const { return maxX_; }
    int32_t minY() const { return minY_; }
    // The northmost row ready, minY() - 1 when none is.
    int64_t maxY() const { return int64_t(minY_) + readyRows_ - 1; }
    // The ready rows; a cell of a row not ready must not be touched.
    CellRows rows() const { return CellRows{cells_, minX_, minY_, width_}; }

    // Makes every row up to maxY ready, as zero cells: maxY - minY() + 1 must not be more than
    // the rows set aside. Throws std::bad_alloc when there is no memory for them.
    void reach(int64_t maxY);

    // The grid of the rows up to maxY (ready ones); the rows are given up, so that only the
    // destructor may follow. A large grid takes the rows' pages as they are; a small one, whose
    // cells come from the heap, copies them on up to `threads` threads. Throws std::bad_alloc
    // when there is no memory for the grid.
    CellGrid finish(int32_t maxY, unsigned threads);

  private:
    int32_t minX_, maxX_, minY_;
    int64_t width_;
    MappedPages reserved_;   // the address space set aside
    Cell* cells_ = nullptr;  // its start
    size_t roomBytes_ = 0;     // of cells_, what rows may ever need
    size_t usableBytes_ = 0;   // of cells_, readable and writable so far
    int64_t readyRows_ = 0;
};

// Copies every cell of the rows `from` up to fromMaxY into the same places of `to`, whose rows
// hold them; on up to `threads` threads.
void CopyRows(const CellRows& from, int64_t fromMaxY, const CellRows& to, unsigned threads);

} // namespace elev
