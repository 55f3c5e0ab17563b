#pragma once

#include "formats/byte_source.h"
#include "formats/stream_piece.h"
#include "formats/elevdump_file_reader.h"
#include "formats/text_kind.h"

#include <cstddef>
#include <string>

namespace elev {

// The first line of a stream, looked at as soon as it has come, or as soon as more bytes have
// come than either header has. Empty lines in front of it are dropped as they come.
struct StreamStart {
    TextKind kind = TextKind::Neither;
    std::string rest; // the bytes that came after the first line and its line end
    bool ended = false; // the stream ended within them
};
// Throws SourceReadError when the stream cannot be read.
StreamStart ReadStreamStart(ByteStream& stream);


// Reads the rest of an elevdump from a stream whose first line was the elevdump header, a
// piece after another, each piece cut at line ends and read on several threads while the next
// one comes. While the pieces keep within the east, west and south edges of those before (a
// map written from south to north), the cells go straight into the rows of the grid, which
// grow northwards and become the grid's at the end without a copy: beyond the grid the read
// holds two pieces (streamBytes each, by default threads x 192 KiB and at least 1 MiB). A piece
// past those edges makes the rows be made again, wider, at the cost of a copy; after a few
// such pieces the cells go into tiles instead, which take any order and move into the grid at
// the end, at the cost of the tiles' tables and a few per cent of the grid more. The result,
// grid or message, is ReadElevdumpSource's on the same bytes, but for a line longer than
// kMaxStreamLineBytes, which is refused. Throws std::bad_alloc when the
// cells do not fit in memory, and SourceReadError when the stream cannot be read.
ElevdumpReadResult ReadElevdumpStream(ByteStream& stream, StreamStart start,
                                      const ElevdumpFileReadOptions& options = {},
                                      size_t streamBytes = 0);

} // namespace elev
