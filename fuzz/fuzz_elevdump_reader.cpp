// Feeds arbitrary bytes to the elevdump reader. A successful read must write back and read
// again to exactly the same grid: every cell an elevdump read produces is one the attribute
// code carries.
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_kind.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace elev;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Small limits keep every input fast; the limits themselves are tested in the unit tests.
    ElevdumpReadLimits limits;
    limits.maxGridCells = int64_t(1) << 16;
    limits.maxTotalBlockCells = int64_t(1) << 18;

    const TextKind kind = DetectTextKind(text);
    const ElevdumpReadResult read = ReadElevdump(text, limits);
    Require(read.grid.has_value() != !read.error.empty());
    if (kind != TextKind::Elevdump) {
        Require(!read.grid.has_value() && read.error == kNotElevdumpMessage);
        return 0;
    }
    if (!read.grid)
        return 0;
    const CellGrid& grid = *read.grid;
    Require(!grid.empty());
    if (!CanWriteElevdump(grid.bounds())) {
        Require(WriteElevdump(grid).empty());
        return 0;
    }
    const std::string written = WriteElevdump(grid);
    Require(DetectTextKind(written) == TextKind::Elevdump);
    ElevdumpReadLimits again = limits;
    again.maxTotalBlockCells = 8 * limits.maxGridCells; // edge blocks overlap
    const ElevdumpReadResult back = ReadElevdump(written, again);
    Require(back.grid.has_value());
    Require(back.grid->bounds() == grid.bounds());
    Require(*back.grid == grid);
    Require(WriteElevdump(*back.grid) == written);
    return 0;
}
