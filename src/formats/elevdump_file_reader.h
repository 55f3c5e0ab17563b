#pragma once

#include "formats/byte_source.h"
#include "formats/elevdump_reader.h"
#include "formats/text_kind.h"

#include <cstddef>
#include <cstdint>

namespace elev {

struct ElevdumpFileReadOptions {
    ElevdumpReadLimits limits;
    // Threads that parse at once; 0 takes the machine's cores, at most kMaxReadThreads.
    unsigned threads = 0;
    // Bytes each thread holds at once; a longer line is read through in pieces. Tests make it
    // tiny so that lines and fields straddle the pieces.
    size_t chunkBytes = size_t(1) << 19;
    // A file is split for another thread only when each part gets at least this much text.
    // Tests make it tiny so that small files are split too.
    uint64_t minPartBytes = uint64_t(1) << 20;
};

inline constexpr unsigned kMaxReadThreads = 16;

// The threads a read or write uses by default: the machine's cores, at most kMaxReadThreads.
unsigned DefaultFileThreads();

// What the first line of a file's raw bytes says, after the empty lines in front of it; sets
// afterFirstLine, when given, to where the next line starts. Reads only the start of the file.
TextKind DetectSourceKind(const ByteSource& source, uint64_t* afterFirstLine = nullptr);

// Reads the raw bytes of an elevdump file (any mix of CR LF and lone CR line ends) into a
// grid, a piece at a time: beyond the grid it holds about threads x 4 x chunkBytes. The first
// line is looked at before anything else is read. The result, grid or message, is exactly
// ReadElevdump's on the text that file intake makes of the same bytes, whatever the threads
// and chunk sizes; a file that cannot be read gives ReadFailureMessage. Throws std::bad_alloc
// when the grid does not fit in memory.
ElevdumpReadResult ReadElevdumpSource(const ByteSource& source,
                                      const ElevdumpFileReadOptions& options = {});

} // namespace elev
