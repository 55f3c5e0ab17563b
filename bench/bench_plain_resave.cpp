// The yardstick for `elevdump resave`, measured as a whole process beside it: the same read and
// the same checked, atomic save, with a plain one-core writer that builds the whole text with
// std::to_chars first. Writes exactly the bytes resave writes.
//
//     bench_plain_resave IN OUT
#include "formats/dropped_file.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "model/page.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace elev;

// One line at a time into a small buffer, each number with std::to_chars.
void AppendBlock(std::string& text, const CellGrid& map, int32_t x0, int32_t y0) {
    int32_t codes[64], heights[64];
    for (int32_t j = 0; j < 8; ++j) {
        const Cell* row = map.row(y0 + j) + (x0 - map.minX());
        for (int32_t i = 0; i < 8; ++i) {
            codes[i + 8 * j] = AttributeCode(row[i]);
            heights[i + 8 * j] = row[i].height;
        }
    }
    int countA = 1, countH = 1;
    for (int e = 1; e < 64; ++e) {
        countA = codes[e] != codes[0] ? 64 : countA;
        countH = heights[e] != heights[0] ? 64 : countH;
    }
    char line[2048];
    char* p = line;
    auto put = [&p](int32_t v) {
        p = std::to_chars(p, p + 12, v).ptr;
        *p++ = ' ';
    };
    for (int32_t v : {PageOf(x0), PageOf(y0), OffsetInPage(x0), OffsetInPage(y0), 4, countA, countH})
        put(v);
    for (int e = 0; e < countA; ++e)
        put(codes[e]);
    for (int e = 0; e < countH; ++e)
        put(heights[e]);
    p[-1] = '\r';
    *p++ = '\n';
    text.append(line, p);
}

// Whole blocks only: the yardstick maps have sides that are multiples of 8.
std::string PlainText(const CellGrid& map) {
    std::string text = "elevdump version 1\r\n";
    text.reserve(size_t(map.width()) * size_t(map.height()) * 5);
    for (int64_t y = map.minY(); y + 7 <= map.maxY(); y += 8)
        for (int64_t x = map.minX(); x + 7 <= map.maxX(); x += 8)
            AppendBlock(text, map, int32_t(x), int32_t(y));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_plain_resave IN OUT\n");
        return 2;
    }
    DroppedFile read = ReadDroppedFile(argv[1]);
    if (!read.map) {
        std::fprintf(stderr, "%s\n", read.error.c_str());
        return 1;
    }
    const std::string out = std::filesystem::absolute(argv[2]).string();
    const SaveOutcome saved = SaveTextFile(out, PlainText(*read.map));
    if (!saved.ok) {
        std::fprintf(stderr, "%s\n", SaveFailureMessage(saved).c_str());
        return 1;
    }
    return 0;
}
