// What relief shading and contour lines cost in the window, on maps of 4 x 4 and 64 x 64
// pages: a pen press, the undo of a one-page stroke and the fill rectangle over one page with
// both off and both on; a paint of a full-HD viewport with both on at zooms 1, 4 and 32; and
// L switching the shading on and off on 64 x 64 pages. Each until painted; offscreen unless a
// platform is chosen.

#include "big_map.h"
#include "ui/view_options_window.h"
#include "ui_edits.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

// Relief and contours both on (second argument 1) or both off (0).
void ShowRelief(Window& w, bool on) {
    ui::ViewOptions o;
    o.relief = o.contours = on;
    w.form->setViewOptions(o);
    Painted();
}

void Load(Window& w, const benchmark::State& state) {
    w.form->showNewMap(BigMapOf(int32_t(state.range(0))), "big.txt");
    ShowRelief(w, state.range(1) != 0);
}

void BM_PenPress(benchmark::State& state) {
    Window w;
    Load(w, state);
    ChoosePenDisc11(w);
    TimePenPresses(state, w);
}
BENCHMARK(BM_PenPress)
    ->ArgsProduct({{4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_UndoOfAOnePageStroke(benchmark::State& state) {
    Window w;
    Load(w, state);
    ChoosePenDisc11(w);
    TimeUndoOfAOnePageStroke(state, w);
}
BENCHMARK(BM_UndoOfAOnePageStroke)
    ->ArgsProduct({{4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FillRectangleOverAPage(benchmark::State& state) {
    Window w;
    Load(w, state);
    TimeFillRectangleOverAPage(state, w);
}
BENCHMARK(BM_FillRectangleOverAPage)
    ->ArgsProduct({{4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One paint of a 1920 x 1080 viewport full of a 64 x 64-page map with both on.
void BM_PaintFullHdViewportWithReliefOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(BigMapOf(64), "huge.txt");
    ShowRelief(w, true);
    if (!w.zoomInTo(state.range(0)))
        state.SkipWithError("zoom not reached");
    for (auto _ : state)
        w.paintNow();
}
BENCHMARK(BM_PaintFullHdViewportWithReliefOf64x64Pages)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

// L on a 64 x 64-page map, until painted: the shading on and off in turn.
void BM_ToggleReliefOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(BigMapOf(64), "huge.txt");
    ShowRelief(w, false);
    ui::ViewOptions o;
    for (auto _ : state) {
        o.relief = !o.relief; // what L does
        w.form->setViewOptions(o);
        w.paintNow();
    }
}
BENCHMARK(BM_ToggleReliefOf64x64Pages)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
