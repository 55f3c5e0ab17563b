#pragma once

#include "formats/byte_source.h"
#include "formats/fragment_reader.h"
#include "model/grid_bounds.h"

#include <cstddef>
#include <cstdint>

namespace elev {

// Reads the raw bytes of a fragment file (any mix of CR LF and lone CR line ends) a piece at a
// time, in two passes: the first checks every line and finds the block's size, the second
// fills the block. Beyond the block it holds about chunkBytes. The result, block or message,
// is exactly ReadFragment's on the text that file intake makes of the same bytes; a file that
// cannot be read gives ReadFailureMessage. Throws std::bad_alloc when the block does not fit.
FragmentReadResult ReadFragmentSource(const ByteSource& source,
                                      int64_t maxBlockCells = kMaxGridCells,
                                      size_t chunkBytes = size_t(1) << 19);

} // namespace elev
