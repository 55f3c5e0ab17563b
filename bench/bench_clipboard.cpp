// Copy, the layer move, the commit and undo on a map of 16 x 16 pages (2048 x 2048 cells).
#include "clipboard/paste_layer.h"
#include "clipboard/rotate_flip.h"
#include "clipboard/selection.h"
#include "support/undo_snapshot.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace elev {
namespace {

constexpr int32_t kPage = 128;
// Pages -8 .. 7 on both axes.
const GridBounds kMap{-8 * kPage - 64, 7 * kPage + 63, -8 * kPage - 64, 7 * kPage + 63};

CellGrid MakeMap() {
    CellGrid g(kMap);
    Cell* c = g.data();
    for (size_t n = 0; n < g.size(); ++n)
        c[n] = Cell{int32_t(n % 70001) - 35000, uint8_t(n % 63), uint8_t(n % 4), n % 97 == 0};
    return g;
}

const CellGrid& Map() {
    static const CellGrid map = MakeMap();
    return map;
}

void BM_CopyWholeMap(benchmark::State& state) {
    const CellGrid& map = Map();
    Selection sel;
    sel.selectAll(map.bounds());
    PasteLayer layer;
    for (auto _ : state) {
        layer.copyFrom(map, sel.rect());
        benchmark::DoNotOptimize(layer.buffer().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size() * sizeof(Cell)));
}
BENCHMARK(BM_CopyWholeMap)->Unit(benchmark::kMillisecond);

// One page copied from the middle, grabbed and moved one cell west and back, one move event per
// iteration (the core's share of the 2 ms from event to painted).
void BM_MoveOnePageLayerOneCell(benchmark::State& state) {
    const CellGrid& map = Map();
    PasteLayer layer;
    layer.copyFrom(map, {0, kPage - 1, 0, kPage - 1});
    layer.press(64.2, 64.2, MouseButtons::Right());
    bool west = true;
    for (auto _ : state) {
        // The pointer's layer coordinates after the previous step put it one element off.
        const LayerMove m = layer.move(west ? 65.2 : 63.2, 64.2, MouseButtons::Right(), kMap);
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(TextForPaste(layer));
        benchmark::DoNotOptimize(TextForShift(layer));
        west = !west;
    }
}
BENCHMARK(BM_MoveOnePageLayerOneCell)->Unit(benchmark::kMicrosecond);

void BM_CommitOnePageBlock(benchmark::State& state) {
    CellGrid map = Map();
    PasteLayer source;
    source.copyFrom(map, {-500, -500 + kPage - 1, 300, 300 + kPage - 1});
    for (auto _ : state) {
        state.PauseTiming();
        PasteLayer layer = source; // a floating layer for each commit
        state.ResumeTiming();
        benchmark::DoNotOptimize(layer.commit(map));
    }
}
BENCHMARK(BM_CommitOnePageBlock)->Unit(benchmark::kMicrosecond);

void BM_UndoMakeWholeMap(benchmark::State& state) {
    CellGrid map = Map();
    UndoSnapshot undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        state.PauseTiming();
        undo.save(map); // each Undo needs a waiting snapshot
        state.ResumeTiming();
        benchmark::DoNotOptimize(undo.restore(map));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size() * sizeof(Cell)));
}
BENCHMARK(BM_UndoMakeWholeMap)->Unit(benchmark::kMillisecond);

void BM_UndoSaveWholeMap(benchmark::State& state) {
    const CellGrid& map = Map();
    UndoSnapshot undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        undo.save(map);
        benchmark::DoNotOptimize(undo.grid().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size() * sizeof(Cell)));
}
BENCHMARK(BM_UndoSaveWholeMap)->Unit(benchmark::kMillisecond);

// The yardstick for taking the whole-map snapshot: a plain memcpy of the grid's bytes into a
// buffer of equal size.
void BM_MemcpyOfTheGridBytes(benchmark::State& state) {
    const CellGrid& map = Map();
    const size_t bytes = map.size() * sizeof(Cell);
    std::vector<unsigned char> target(bytes, 1);
    for (auto _ : state) {
        std::memcpy(target.data(), map.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyOfTheGridBytes)->Unit(benchmark::kMillisecond);

void BM_RotateOnePageBlock(benchmark::State& state) {
    PasteLayer layer;
    layer.copyFrom(Map(), {0, kPage - 1, 0, kPage - 1});
    const CellGrid block = layer.buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(RotateBlock(block));
}
BENCHMARK(BM_RotateOnePageBlock)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace elev

BENCHMARK_MAIN();
