#pragma once

#include "formats/byte_source.h"
#include "formats/fragment_reader.h"
#include "model/grid_bounds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace elev {

// Reads the raw bytes of a fragment file (any mix of CR LF and lone CR line ends) a piece at a
// time, in two passes: the first checks every line and finds the block's size, the second
// fills the block. Beyond the block it holds about chunkBytes. The result, block or message,
// is exactly ReadFragment's on the text that file intake makes of the same bytes; a file that
// cannot be read gives ReadFailureMessage. Throws std::bad_alloc when the block does not fit.
FragmentReadResult ReadFragmentSource(const ByteSource& source,
                                      int64_t maxBlockCells = kMaxGridCells,
                                      size_t chunkBytes = size_t(1) << 19);

// Reads the rest of a fragment from a stream whose first line was the fragment header (rest:
// the bytes that came after it, ended: the stream ended within them), in one pass, a piece of
// about streamBytes after another; beyond the block it holds a piece and a few per cent of the
// block. The result is ReadFragmentSource's on the same bytes, but for a line longer than
// kMaxStreamLineBytes, which is refused. Throws SourceReadError when the stream cannot be read
// and std::bad_alloc when the block does not fit.
FragmentReadResult ReadFragmentStream(ByteStream& stream, std::string rest, bool ended,
                                      int64_t maxBlockCells = kMaxGridCells,
                                      size_t streamBytes = size_t(1) << 20);

} // namespace elev
