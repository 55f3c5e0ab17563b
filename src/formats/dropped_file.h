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
};

// Opens the file and looks at its first line before anything else. An elevdump is read a
// piece at a time on several threads, straight into its grid, a fragment a piece at a time
// into its block. Throws std::bad_alloc when the map or the block does not fit in the free
// memory.
DroppedFile ReadDroppedFile(const std::string& path, const ElevdumpFileReadOptions& options = {});

} // namespace elev
