// What relief shading and contour lines add to the colouring: the whole map plain, shaded,
// shaded with lines, and with lines alone, on maps of 4 x 4 and 64 x 64 pages, with the
// colour tables already built (as the editor's redraw has them); and the recolouring of one
// page with the ring of cells around it that an edit needs.

#include "big_map.h"
#include "render/map_image.h"
#include "render/relief.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using namespace elev;
using namespace elev::bench;

ReliefOptions Chosen(int64_t which) {
    ReliefOptions o;
    o.shade = which >= 1 && which <= 3;
    o.contourInterval = which >= 2 ? 2 : 0;
    o.multidirectional = which == 3;
    return o;
}

const char* Label(int64_t which) {
    static const char* const labels[] = {"plain", "relief", "relief+contours",
                                         "multidirectional+contours", "contours"};
    return labels[which];
}

void BM_ColourWholeMap(benchmark::State& state) {
    const CellGrid& g = BigMapOf(int32_t(state.range(0)));
    const ReliefOptions relief = Chosen(state.range(1));
    std::vector<uint32_t> pixels(g.size());
    CellPixels colours;
    colours.setColouring(MapMode::ColourHeight, 0);
    ColourGridPart(g, g.bounds(), colours, relief, pixels.data(), g.width());
    for (auto _ : state) {
        ColourGridPart(g, g.bounds(), colours, relief, pixels.data(), g.width());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(Label(state.range(1)));
    state.counters["ns_per_cell"] = benchmark::Counter(
        double(g.size()) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColourWholeMap)
    ->ArgsProduct({{4, 64}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One page changed: the page and its ring recoloured, as the editor does after an edit.
void BM_RecolourOnePage(benchmark::State& state) {
    const CellGrid& g = BigMapOf(int32_t(state.range(0)));
    const ReliefOptions relief = Chosen(state.range(1));
    std::vector<uint32_t> pixels(g.size());
    CellPixels colours;
    colours.setColouring(MapMode::ColourHeight, 0);
    const GridBounds page{0, 127, 0, 127};
    const GridBounds reach = *ReliefReach(g, page, relief);
    for (auto _ : state) {
        ColourGridPart(g, reach, colours, relief, pixels.data(), g.width());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(Label(state.range(1)));
}
BENCHMARK(BM_RecolourOnePage)
    ->ArgsProduct({{4, 64}, {0, 1, 2, 4}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
