// Feeds arbitrary bytes to the fragment reader. A successful read must write back and read
// again to exactly the same block: the fragment format keeps every field of a cell.
#include "formats/fragment_reader.h"
#include "formats/fragment_writer.h"
#include "formats/text_kind.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace elev;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr int64_t kMaxCells = int64_t(1) << 12; // keeps every input fast

    const TextKind kind = DetectTextKind(text);
    const FragmentReadResult read = ReadFragment(text, kMaxCells);
    Require(read.block.has_value() != !read.error.empty());
    if (kind != TextKind::Fragment) {
        Require(!read.block.has_value() && read.error == kNotElevdumpMessage);
        return 0;
    }
    if (!read.block)
        return 0;
    const CellGrid& block = *read.block;
    Require(!block.empty() && block.minX() == 0 && block.minY() == 0);
    const std::string written = WriteFragment(block);
    Require(DetectTextKind(written) == TextKind::Fragment);
    // Both with and without the last line end, as file intake would hand it over.
    const FragmentReadResult back = ReadFragment(written, kMaxCells);
    Require(back.block.has_value() && *back.block == block);
    const FragmentReadResult trimmed =
        ReadFragment(std::string_view(written).substr(0, written.size() - 2), kMaxCells);
    Require(trimmed.block.has_value() && *trimmed.block == block);
    return 0;
}
