// Feeds arbitrary bytes, as a file's raw bytes, to the piecewise parallel elevdump reader. The
// first byte chooses the threads and the piece size, down to single bytes, so that lines and
// fields are split over threads and pieces. The result must be exactly that of the reader of
// whole texts on the text file intake makes of the same bytes.
#include "formats/byte_source.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_reader.h"
#include "formats/text_file.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace elev;
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    ElevdumpReadLimits limits;
    limits.maxGridCells = int64_t(1) << 16;
    limits.maxTotalBlockCells = int64_t(1) << 18;

    ElevdumpFileReadOptions options;
    options.limits = limits;
    options.threads = 1 + (choice & 7);
    static constexpr size_t kChunks[] = {1, 2, 3, 5, 8, 19, 64, size_t(1) << 19};
    options.chunkBytes = kChunks[(choice >> 3) & 7];
    options.minPartBytes = (choice & 64) ? 1 : 16;

    const ElevdumpReadResult expected = ReadElevdump(FileTextOfBytes(std::string(bytes)), limits);
    const ElevdumpReadResult got = ReadElevdumpSource(MemoryByteSource(bytes), options);
    Require(got.grid.has_value() == expected.grid.has_value());
    if (expected.grid) {
        Require(got.grid->bounds() == expected.grid->bounds());
        Require(*got.grid == *expected.grid);
    } else {
        Require(got.error == expected.error);
    }
    return 0;
}
