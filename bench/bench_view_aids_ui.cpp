// The views beside the map on a 64 x 64 page map (8192 x 8192 cells): one paint of a Full HD
// viewport with the grid on at every zoom, the overview's update after a stroke over one page,
// and showing the overview. Runs offscreen.

#include "big_map.h"
#include "edit/session_change.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/overview_window.h"
#include "ui/size_dialog.h"
#include "ui_window.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using bench::Window;

const CellGrid& Map64() {
    static const CellGrid map = bench::MakeBigMap(64);
    return map;
}

void ZoomTo(Window& w, int64_t zoom) {
    while (w.form->zoomFactor() < zoom)
        w.click("Command5");
}

// One paint of a 1920 x 1080 viewport full of map with the grid over it.
void BM_PaintFullHdViewportWithGridOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(Map64(), "huge.txt");
    w.form->conveniences()->setGridShown(true);
    ZoomTo(w, state.range(0));
    if (w.form->zoomFactor() != state.range(0))
        state.SkipWithError("zoom not reached");
    for (auto _ : state)
        w.paintNow();
}
BENCHMARK(BM_PaintFullHdViewportWithGridOf64x64Pages)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

// The overview after the session named one page of recoloured cells (a stroke across a page):
// the reduced pixels over it computed again and the overview painted.
void BM_OverviewUpdateAfterOnePageStrokeOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(Map64(), "huge.txt");
    w.form->conveniences()->setOverviewShown(true);
    ui::OverviewWindow* overview = w.form->conveniences()->overview();
    SessionChange stroke;
    stroke.mapCells.push_back(GridBounds{-64, 63, -64, 63}); // page 0, 0
    for (auto _ : state) {
        w.form->conveniences()->showMapChange(stroke);
        overview->repaint();
    }
}
BENCHMARK(BM_OverviewUpdateAfterOnePageStrokeOf64x64Pages)->Unit(benchmark::kMillisecond);

// F2 on a loaded map until the overview is painted: the whole map reduced to 256 x 256.
void BM_OpenOverviewOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(Map64(), "huge.txt");
    ui::EditorConveniences* c = w.form->conveniences();
    for (auto _ : state) {
        c->setOverviewShown(true);
        c->overview()->repaint();
        state.PauseTiming();
        c->setOverviewShown(false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOverviewOf64x64Pages)->Unit(benchmark::kMillisecond);

// A size change of a map of N x N pages (a page more in the north, then that page off again),
// with the overview shown or hidden: the difference is the overview's rebuild.
void BM_SizeChangeWithOverview(benchmark::State& state) {
    const int32_t pages = int32_t(state.range(0));
    const bool shown = state.range(1) != 0;
    Window w(1920, 1080);
    w.form->showNewMap(pages == 16 ? bench::Map16() : pages == 64 ? Map64() : bench::MakeBigMap(pages),
                       "map.txt");
    w.form->conveniences()->setOverviewShown(shown);
    const GridBounds small = w.form->map()->bounds();
    GridBounds grown = small;
    grown.maxY += 128;
    bool grow = true;
    ui::OverviewWindow* overview = w.form->conveniences()->overview();
    const int before = overview->wholeMapBuilds();
    for (auto _ : state) {
        if (!w.form->sizeDialog()->applySize(grow ? grown : small))
            state.SkipWithError("size not changed");
        grow = !grow;
    }
    state.counters["overview_builds_per_change"] =
        double(overview->wholeMapBuilds() - before) / double(state.iterations());
}
BENCHMARK(BM_SizeChangeWithOverview)
    ->ArgsProduct({{4, 16, 64}, {0, 1}})
    ->ArgNames({"pages", "overview"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
