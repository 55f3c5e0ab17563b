#pragma once

#include "model/cell.h"

#include <cstddef>

namespace elev {

// Copies count cells. A whole-map copy (the undo snapshot and its restore) is bound by memory
// bandwidth, which one core does not fill: large copies are split in two halves, one of them
// copied on a short-lived second thread that is joined before returning.
void CopyCells(Cell* to, const Cell* from, size_t count);

} // namespace elev
