// The tools' cells on a map of 16 x 16 pages; a pen press and the size change with the undo as
// the editor keeps it, page by page, beside the whole-map snapshot it is checked against.
#include "model/map_size_change.h"
#include "model/page_undo.h"
#include "support/undo_snapshot.h"
#include "tools/brush_footprint.h"
#include "tools/height_tools.h"
#include "tools/multiplier.h"
#include "tools/paint_tools.h"
#include "tools/smooth_tools.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <map>

namespace {

using namespace elev;

// A map of pages x pages pages on page boundaries, with varied heights in the height range.
CellGrid PagedMap(int32_t pages) {
    const int32_t half = pages * 64;
    CellGrid g(GridBounds{-half, half - 1, -half, half - 1});
    uint32_t s = 2024;
    for (size_t i = 0; i < g.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        g.data()[i] = Cell{int32_t(s >> 16) - 32768, uint8_t((s >> 3) % 63), uint8_t(s & 3),
                           (s >> 9 & 0x3F) == 0};
    }
    return g;
}

// The maps, made once each (the 64 x 64-page one holds 67 M cells, 512 MiB).
CellGrid& MapOf(int64_t pages) {
    static std::map<int64_t, CellGrid> maps;
    auto it = maps.find(pages);
    if (it == maps.end())
        it = maps.emplace(pages, PagedMap(int32_t(pages))).first;
    return it->second;
}

CellGrid& Map16() {
    return MapOf(16);
}

// The pointer cell of dab number i: a stroke that wanders over the whole map, one cell per dab.
CellPos StrokeCell(const CellGrid& map, int64_t i) {
    return {int32_t(map.minX() + (i * 7) % map.width()),
            int32_t(map.minY() + (i * 3 + i / map.width()) % map.height())};
}

// One dab of an 11-cell brush as a move into a new cell does it: footprint, then the cells.
template <typename Dab> void PenDab(benchmark::State& state, Dab dab) {
    CellGrid& map = Map16();
    const Brush brush{state.range(0) ? BrushShape::Disc : BrushShape::Square, 11};
    int64_t i = 0;
    for (auto _ : state) {
        const CellPos p = StrokeCell(map, i++);
        const Footprint changed = dab(map, brush, p.x, p.y);
        benchmark::DoNotOptimize(changed.size());
        benchmark::ClobberMemory();
    }
}

void BM_PencilDab11(benchmark::State& state) {
    const PaintCell paint{1234, 5, 1, false};
    PenDab(state, [&](CellGrid& m, const Brush& b, int32_t x, int32_t y) {
        return PencilDab(m, b, x, y, paint, PaintMask{});
    });
}
void BM_HeightPenDab11(benchmark::State& state) {
    PenDab(state, [](CellGrid& m, const Brush& b, int32_t x, int32_t y) {
        return HeightPenDab(m, b, x, y, 100);
    });
}
void BM_SmoothPenDab11(benchmark::State& state) {
    PenDab(state, [](CellGrid& m, const Brush& b, int32_t x, int32_t y) {
        return SmoothPenDab(m, b, x, y);
    });
}
// Argument: 1 for the disc (81 cells), 0 for the square (121 cells).
BENCHMARK(BM_PencilDab11)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeightPenDab11)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothPenDab11)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A press of a pen on the map as the editing session does it: the undo begun (the previous
// stroke's pages dropped), the pages under the dab kept, then the first dab. The argument is
// the map's side in pages.
void BM_PenPressWithPageUndo(benchmark::State& state) {
    CellGrid& map = MapOf(state.range(0));
    PageUndo undo;
    undo.reset(map.bounds());
    const Brush brush{BrushShape::Disc, 11};
    const int32_t r = brush.radius();
    int64_t i = 0;
    for (auto _ : state) {
        const CellPos p = StrokeCell(map, i++);
        undo.begin();
        undo.keep(map, {p.x - r, p.x + r, p.y - r, p.y + r});
        benchmark::DoNotOptimize(HeightPenDab(map, brush, p.x, p.y, 100).size());
        benchmark::ClobberMemory();
    }
    state.counters["kept_cells"] = double(undo.keptCells());
}
BENCHMARK(BM_PenPressWithPageUndo)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The whole-map reference: the same press with a snapshot of every cell.
void PenPressWholeMap(benchmark::State& state, CellGrid& map) {
    UndoSnapshot undo;
    undo.reset(map.bounds());
    const Brush brush{BrushShape::Disc, 11};
    int64_t i = 0;
    for (auto _ : state) {
        undo.save(map);
        const CellPos p = StrokeCell(map, i++);
        benchmark::DoNotOptimize(HeightPenDab(map, brush, p.x, p.y, 100).size());
        benchmark::ClobberMemory();
    }
}
void BM_PenPressWholeMapReference16(benchmark::State& state) {
    PenPressWholeMap(state, Map16());
}
void BM_PenPressWholeMapReference64(benchmark::State& state) {
    PenPressWholeMap(state, MapOf(64));
}
BENCHMARK(BM_PenPressWholeMapReference16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenPressWholeMapReference64)->Unit(benchmark::kMillisecond)->Iterations(10);

// Rectangle tools over one whole page (128 x 128 cells) of the 16 x 16-page map.
constexpr GridBounds kOnePage{-64, 63, -64, 63};

void BM_FillRectanglePage(benchmark::State& state) {
    const PaintCell paint{-500, 7, 2, true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillRectangle(Map16(), kOnePage, paint, PaintMask{}));
        benchmark::ClobberMemory();
    }
}
void BM_HeightRectanglePage(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(HeightRectangle(Map16(), kOnePage, 1));
        benchmark::ClobberMemory();
    }
}
void BM_SmoothRectanglePage(benchmark::State& state) {
    CellGrid scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SmoothRectangle(Map16(), kOnePage, scratch));
        benchmark::ClobberMemory();
    }
}
void BM_MultiplierPage(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(MultiplyRectangle(Map16(), kOnePage, 0, 1.0f));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRectanglePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightRectanglePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothRectanglePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplierPage)->Unit(benchmark::kMillisecond);

// The size change adding a page on each side of the 16 x 16-page map, with everything "OK" does
// to the data in the editing session: the resized map with the selection and the layer pulled
// onto it, and a fresh page undo for the new bounds (its page table only; no cell is copied).
void BM_SizeChangeAddPageEachSide(benchmark::State& state) {
    const CellGrid& map = Map16();
    GridBounds pending = map.bounds();
    for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South})
        AddPage(pending, side);
    for (auto _ : state) {
        auto change = ChangeMapSize(map, pending, {0, 10, 0, 10}, {5, 5, 2, 2});
        PageUndo undo;
        undo.reset(change->map.bounds());
        benchmark::DoNotOptimize(change->map.data());
        benchmark::DoNotOptimize(undo.bounds());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SizeChangeAddPageEachSide)->Unit(benchmark::kMillisecond);

// The whole-map reference of the same change: the snapshot of the old map taken first and an
// all-zero snapshot grid of the new size made after.
void BM_SizeChangeWholeMapReference(benchmark::State& state) {
    const CellGrid& map = Map16();
    GridBounds pending = map.bounds();
    for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South})
        AddPage(pending, side);
    UndoSnapshot undo;
    for (auto _ : state) {
        state.PauseTiming();
        undo.reset(map.bounds());
        state.ResumeTiming();
        undo.save(map);
        auto change = ChangeMapSize(map, pending, {0, 10, 0, 10}, {5, 5, 2, 2});
        undo.reset(pending);
        benchmark::DoNotOptimize(change->map.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SizeChangeWholeMapReference)->Unit(benchmark::kMillisecond);

// The resize alone: the new map with the old cells carried over.
void BM_ResizedMapAddPageEachSide(benchmark::State& state) {
    const CellGrid& map = Map16();
    const GridBounds& b = map.bounds();
    const GridBounds grown{b.minX - 128, b.maxX + 128, b.minY - 128, b.maxY + 128};
    for (auto _ : state) {
        auto resized = ResizedMap(map, grown);
        benchmark::DoNotOptimize(resized->data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResizedMapAddPageEachSide)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
