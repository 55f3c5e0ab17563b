#include "formats/elevdump_writer.h"

#include "formats/decimal_field.h"
#include "formats/text_buffer.h"
#include "formats/text_kind.h"
#include "model/page.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace elev {

const char* const kCannotWriteElevdumpMessage =
    "This map is only one cell wide or high; an elevdump can't hold it.";

int AttributeCode(const Cell& cell) {
    return cell.hole ? 254 : 64 * int(cell.rotation) + int(cell.texture);
}

bool CanWriteElevdump(const GridBounds& b) {
    return b.width() >= 2 && b.height() >= 2;
}

namespace {

// The first cells of the blocks along one axis: from the low edge in steps of side while a
// whole block fits, then one more block flush with the high edge if cells are left over.
std::vector<int32_t> BlockStarts(int32_t low, int32_t high, int32_t side, bool& extraAtHighEdge) {
    std::vector<int32_t> starts;
    int64_t s = low;
    for (; s <= int64_t(high) - side + 1; s += side)
        starts.push_back(static_cast<int32_t>(s));
    extraAtHighEdge = starts.empty() || int64_t(starts.back()) + side - 1 < high;
    if (extraAtHighEdge)
        starts.push_back(static_cast<int32_t>(int64_t(high) - side + 1));
    return starts;
}

void WriteBlock(const CellGrid& map, int32_t x0, int32_t y0, int32_t side, TextBuffer& out) {
    const int n = side * side;
    int32_t codes[64];
    int32_t heights[64];
    for (int j = 0; j < side; ++j) {
        const Cell* row = map.row(y0 + j) + (int64_t(x0) - map.minX());
        for (int i = 0; i < side; ++i) {
            codes[i + side * j] = AttributeCode(row[i]);
            heights[i + side * j] = row[i].height;
        }
    }
    bool codesUniform = true;
    bool heightsUniform = true;
    for (int e = 1; e < n; ++e) {
        codesUniform &= codes[e] == codes[0];
        heightsUniform &= heights[e] == heights[0];
    }
    const int countA = codesUniform ? 1 : n;
    const int countH = heightsUniform ? 1 : n;

    char* p = out.line();
    const int32_t head[7] = {PageOf(x0), PageOf(y0), OffsetInPage(x0), OffsetInPage(y0), side / 2,
                             countA,     countH};
    for (int32_t v : head) {
        p = decimal::WriteInt(p, v);
        *p++ = ' ';
    }
    for (int e = 0; e < countA; ++e) {
        p = decimal::WriteInt(p, codes[e]);
        *p++ = ' ';
    }
    for (int e = 0; e < countH; ++e) {
        p = decimal::WriteInt(p, heights[e]);
        *p++ = ' ';
    }
    p[-1] = '\r'; // the blank after the last field becomes the line end
    *p++ = '\n';
    out.endLine(p);
}

} // namespace

std::string WriteElevdump(const CellGrid& map) {
    if (map.empty() || !CanWriteElevdump(map.bounds()))
        return {};
    const int64_t width = map.width();
    const int64_t height = map.height();
    const int32_t side = (width >= 8 && height >= 8)
                             ? 8
                             : static_cast<int32_t>(std::min(width, height) & ~int64_t(1));

    bool extraX = false, extraY = false;
    const std::vector<int32_t> xs = BlockStarts(map.minX(), map.maxX(), side, extraX);
    const std::vector<int32_t> ys = BlockStarts(map.minY(), map.maxY(), side, extraY);
    const size_t wholeXs = xs.size() - (extraX ? 1 : 0);
    const size_t wholeYs = ys.size() - (extraY ? 1 : 0);

    // About five bytes per cell; a map of rougher blocks regrows once.
    TextBuffer out(64 + xs.size() * ys.size() * size_t(side) * size_t(side) * 5);
    char* p = out.line();
    std::memcpy(p, kElevdumpHeader.data(), kElevdumpHeader.size());
    p += kElevdumpHeader.size();
    *p++ = '\r';
    *p++ = '\n';
    out.endLine(p);

    // The blocks from the low corner in whole steps, row by row from south to north and
    // within a row from east to west.
    for (size_t r = 0; r < wholeYs; ++r)
        for (size_t c = 0; c < wholeXs; ++c)
            WriteBlock(map, xs[c], ys[r], side, out);
    // Then the cells those leave on the west edge and on the north edge, with blocks flush
    // with those edges; they overlap cells already written, with the same values.
    if (extraX)
        for (size_t r = 0; r < wholeYs; ++r)
            WriteBlock(map, xs.back(), ys[r], side, out);
    if (extraY)
        for (int32_t x : xs)
            WriteBlock(map, x, ys.back(), side, out);
    return out.take();
}

} // namespace elev
