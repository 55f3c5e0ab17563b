#pragma once

#include "formats/elevdump_file_reader.h"
#include "formats/fragment_reader.h"
#include "formats/text_kind.h"
#include "model/cell_grid.h"

#include <optional>
#include <string>

namespace elev {

// A file read the way file intake takes a dropped file, shared by the editor and the tool.
struct DroppedFile {
    // The path could not be opened as a file (missing, a folder or another non-file, access
    // refused): error is kCantOpenMessage, and nothing else is set.
    bool openFailed = false;
    TextKind kind = TextKind::Neither; // what its first line says
    std::optional<CellGrid> map;       // an elevdump that was read
    std::optional<CellGrid> fragment;  // a fragment's zero-based block that was read
    // When the file was not read: the not-an-elevdump message, the reader's message, or that
    // the file could not be read to its end.
    std::string error;
    bool readFailed = false; // the file opened but could not be read to its end
    int readError = 0;       // then the system's error number
};

// Opens the file and looks at its first line before anything else. An elevdump is read a
// piece at a time on several threads, straight into its grid, a fragment a piece at a time
// into its block. Throws std::bad_alloc when the map or the block does not fit in the free
// memory.
// A plain file of the system that tells no size (/proc) is read as a stream.
DroppedFile ReadDroppedFile(const std::string& path, const ElevdumpFileReadOptions& options = {});

// ReadDroppedFile for bytes that can only be read in order: the first line is looked at as
// soon as it has come, an elevdump is read a piece at a time as its bytes come, a fragment
// whole. Throws std::bad_alloc as ReadDroppedFile does.
DroppedFile ReadDroppedStream(ByteStream& stream, const ElevdumpFileReadOptions& options = {});

// ReadDroppedFile for an open descriptor (standard input): the rest of a plain file from where
// the descriptor stands, anything else as a stream.
DroppedFile ReadDroppedDescriptor(int fd, const ElevdumpFileReadOptions& options = {});

} // namespace elev
