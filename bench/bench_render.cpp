/*
 * Measures how fast map cells become pixel colours: a whole map in three colourings, a single
 * page, and one cell per call. All of them read the same map, built on first use from a fixed
 * seed, so runs compare on identical cells. The grid benchmarks fill a buffer allocated before
 * their loop and report cells per second, while the single-cell one walks the map and reports
 * items.
 */
#include "render/map_image.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using namespace elev;

// A 16 x 16 page map (2048 x 2048 cells) with heights across the whole drawn range, a few
// out-of-range heights, some holes and every texture.
const CellGrid& VariedMap() {
    static const CellGrid grid = [] {
        CellGrid g(GridBounds{-1024, 1023, -1024, 1023});
        uint32_t state = 12345;
        for (size_t i = 0; i < g.size(); ++i) {
            // Unsigned arithmetic wraps modulo 2^32, which this generator relies on.
            state = state * 1664525u + 1013904223u;
            Cell& c = g.data()[i];
            // The upper 16 bits, 0 to 65535, shift down to -32768 to 32767.
            c.height = int32_t(state >> 16) - 32768;
            // One value in 4096 of the low 12 bits matches, which makes 1024 of the 4,194,304
            // cells; 40000 lies above anything the line before can give.
            if ((state & 0xFFF) == 7)
                c.height = 40000;
            c.texture = uint8_t((state >> 3) % 64);
            c.rotation = uint8_t(state & 3);
            // Bits 8 to 13 are all zero in one cell of 64.
            c.hole = (state >> 8 & 0x3F) == 0;
        }
        return g;
    }();
    return grid;
}

void ColourWholeMap(benchmark::State& state, MapMode mode) {
    const CellGrid& g = VariedMap();
    std::vector<uint32_t> pixels(g.size());
    for (auto _ : state) {
        ColourGrid(g, mode, 0, pixels.data(), g.width());
        benchmark::DoNotOptimize(pixels.data());
        // Makes the compiler treat the pixels as read, so no pass can be dropped because the next
        // overwrites it.
        benchmark::ClobberMemory();
    }
    state.counters["cells_per_second"] = benchmark::Counter(
        double(g.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ColourGridGray(benchmark::State& s) {
    ColourWholeMap(s, MapMode::GrayHeight);
}
void BM_ColourGridColour(benchmark::State& s) {
    ColourWholeMap(s, MapMode::ColourHeight);
}
void BM_ColourGridTexture(benchmark::State& s) {
    ColourWholeMap(s, MapMode::Texture);
}
BENCHMARK(BM_ColourGridGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourGridColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourGridTexture)->Unit(benchmark::kMillisecond);

// One page (128 x 128 cells): small enough that ColourGrid colours cell by cell.
void BM_ColourGridOnePageColour(benchmark::State& state) {
    const CellGrid& big = VariedMap();
    // Bounds are inclusive, so -64 to 63 is 128 cells a side. The copy goes by coordinates because
    // the two grids differ in row width and origin.
    CellGrid page(GridBounds{-64, 63, -64, 63});
    for (int32_t y = -64; y <= 63; ++y)
        for (int32_t x = -64; x <= 63; ++x)
            page.at(x, y) = big.at(x, y);
    std::vector<uint32_t> pixels(page.size());
    for (auto _ : state) {
        ColourGrid(page, MapMode::ColourHeight, 0, pixels.data(), page.width());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["cells_per_second"] = benchmark::Counter(
        double(page.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColourGridOnePageColour)->Unit(benchmark::kMicrosecond);

// One cell at a time, as the editing tools redraw single cells.
void BM_CellColourOneByOne(benchmark::State& state) {
    const CellGrid& g = VariedMap();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PackArgb(CellColour(g.data()[i], MapMode::ColourHeight, 0)));
        // Wraps from the last cell to the first, as the iteration count may exceed the map's size.
        i = (i + 1) % g.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CellColourOneByOne);

} // namespace

BENCHMARK_MAIN();
