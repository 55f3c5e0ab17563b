// Feeds arbitrary bytes, as a fragment file's raw bytes, to the piecewise fragment reader. The
// first byte chooses the piece size, down to single bytes. The result must be exactly that of
// the reader of whole texts on the text file intake makes of the same bytes.
#include "formats/byte_source.h"
#include "formats/fragment_file_reader.h"
#include "formats/fragment_reader.h"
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
    static constexpr size_t kChunks[] = {1, 2, 3, 5, 8, 19, 64, size_t(1) << 19};
    const size_t chunk = kChunks[data[0] & 7];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int64_t maxCells = int64_t(1) << 16;
    const FragmentReadResult expected = ReadFragment(FileTextOfBytes(std::string(bytes)), maxCells);
    const FragmentReadResult got = ReadFragmentSource(MemoryByteSource(bytes), maxCells, chunk);
    Require(got.block.has_value() == expected.block.has_value());
    if (expected.block)
        Require(*got.block == *expected.block);
    else
        Require(got.error == expected.error);
    return 0;
}
