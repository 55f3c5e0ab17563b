// Copy, the layer move and the commit on a map of 16 x 16 pages (2048 x 2048 cells); the undo
// as the editor keeps it, page by page, on maps of 4 x 4, 16 x 16 and 64 x 64 pages, beside the
// whole-map snapshot it is checked against, so that the figures show what an edit costs against
// what it touches.
#include "clipboard/paste_layer.h"
#include "clipboard/rotate_flip.h"
#include "clipboard/selection.h"
#include "model/page_undo.h"
#include "support/undo_snapshot.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <vector>

namespace elev {
namespace {

constexpr int32_t kPage = 128;

// A map of pages x pages pages on page boundaries, centred on the origin.
CellGrid MakeMap(int32_t pages) {
    const int32_t half = pages * kPage / 2;
    CellGrid g(GridBounds{-half, half - 1, -half, half - 1});
    Cell* c = g.data();
    for (size_t n = 0; n < g.size(); ++n)
        c[n] = Cell{int32_t(n % 70001) - 35000, uint8_t(n % 63), uint8_t(n % 4), n % 97 == 0};
    return g;
}

// The maps, made once each (the 64 x 64-page one holds 67 M cells, 512 MiB).
const CellGrid& MapOf(int64_t pages) {
    static std::map<int64_t, CellGrid> maps;
    auto it = maps.find(pages);
    if (it == maps.end())
        it = maps.emplace(pages, MakeMap(int32_t(pages))).first;
    return it->second;
}

const CellGrid& Map() {
    return MapOf(16);
}

// One page of every map here: pages are counted from the map's south-east corner, which lies
// on a page boundary of the origin.
constexpr GridBounds kOnePage{0, kPage - 1, 0, kPage - 1};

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
        const LayerMove m =
            layer.move(west ? 65.2 : 63.2, 64.2, MouseButtons::Right(), map.bounds());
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

// --- the undo ---
// As the editing session drives it: an edit begins the undo and keeps the pages it is about to
// write, Undo copies them back. The argument is the map's side in pages.

// A one-page edit's share: the previous edit's page dropped, this one's kept.
void BM_PageUndoKeepOnePage(benchmark::State& state) {
    const CellGrid& map = MapOf(state.range(0));
    PageUndo undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        undo.begin();
        benchmark::DoNotOptimize(undo.keep(map, kOnePage));
        benchmark::ClobberMemory();
    }
    state.counters["kept_cells"] = double(undo.keptCells());
}
BENCHMARK(BM_PageUndoKeepOnePage)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Undo of a one-page edit: the page copied back into the map and freed.
void BM_PageUndoRestoreOnePage(benchmark::State& state) {
    CellGrid map = MapOf(state.range(0));
    PageUndo undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        state.PauseTiming();
        undo.begin();
        undo.keep(map, kOnePage);
        state.ResumeTiming();
        benchmark::DoNotOptimize(undo.restore(map));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageUndoRestoreOnePage)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// An edit of the whole map (a paste of all of it): every page kept. The restore of a large
// keep runs on two threads, so these whole-map cases are timed by the clock on the wall.
void BM_PageUndoKeepWholeMap(benchmark::State& state) {
    const CellGrid& map = MapOf(state.range(0));
    PageUndo undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        state.PauseTiming();
        undo.begin(); // the previous pages freed
        state.ResumeTiming();
        benchmark::DoNotOptimize(undo.keep(map, map.bounds()));
        benchmark::ClobberMemory();
    }
    if (undo.keptCells() != map.size())
        state.SkipWithError("not every page was kept");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size() * sizeof(Cell)));
}
BENCHMARK(BM_PageUndoKeepWholeMap)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PageUndoRestoreWholeMap(benchmark::State& state) {
    CellGrid map = MapOf(state.range(0));
    PageUndo undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        state.PauseTiming();
        undo.begin();
        undo.keep(map, map.bounds());
        state.ResumeTiming();
        benchmark::DoNotOptimize(undo.restore(map));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size() * sizeof(Cell)));
}
BENCHMARK(BM_PageUndoRestoreWholeMap)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole-map reference: one snapshot of every cell, whatever the edit touches, taken into a
// grid allocated once per map.
void BM_WholeMapReferenceSave(benchmark::State& state) {
    const CellGrid& map = MapOf(state.range(0));
    UndoSnapshot undo;
    undo.reset(map.bounds());
    for (auto _ : state) {
        undo.save(map);
        benchmark::DoNotOptimize(undo.grid().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size() * sizeof(Cell)));
}
BENCHMARK(BM_WholeMapReferenceSave)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WholeMapReferenceRestore(benchmark::State& state) {
    CellGrid map = MapOf(state.range(0));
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
BENCHMARK(BM_WholeMapReferenceRestore)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick for the whole-map cases: a plain memcpy of the 16 x 16-page grid's bytes into a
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
