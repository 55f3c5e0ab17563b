// What an edit costs against the size of the map: the same pen press, stroke undo, page
// rectangle and whole-map paste undo on maps of 4 x 4 and 64 x 64 pages, each measured from
// the event to the painted window. Runs offscreen unless a platform is chosen.

#include "big_map.h"
#include "ui_edits.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

// The height pen with the disc of 11 cells, on a loaded map.
void ChoosePen(Window& w, int pages) {
    w.form->showNewMap(BigMapOf(pages), "big.txt");
    ChoosePenDisc11(w);
}

// A press of the height pen: its undo begun with the pages under the dab kept, and its first
// dab, until painted.
void BM_PenPress(benchmark::State& state) {
    Window w;
    ChoosePen(w, int(state.range(0)));
    TimePenPresses(state, w);
    if (!w.form->undoSnapshot().waiting())
        state.SkipWithError("no snapshot was taken");
}
BENCHMARK(BM_PenPress)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Undo of a stroke of 20 dabs inside one page, until painted.
void BM_UndoOfAOnePageStroke(benchmark::State& state) {
    Window w;
    ChoosePen(w, int(state.range(0)));
    TimeUndoOfAOnePageStroke(state, w);
}
BENCHMARK(BM_UndoOfAOnePageStroke)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The fill rectangle over a selection of one page, until painted.
void BM_FillRectangleOverAPage(benchmark::State& state) {
    Window w;
    w.form->showNewMap(BigMapOf(int32_t(state.range(0))), "big.txt");
    TimeFillRectangleOverAPage(state, w);
}
BENCHMARK(BM_FillRectangleOverAPage)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Undo after pasting a block of the whole map onto it, until painted.
void BM_UndoAfterAWholeMapPaste(benchmark::State& state) {
    Window w;
    w.form->showNewMap(BigMapOf(int32_t(state.range(0))), "big.txt");
    w.click("Command_SelALL");
    for (auto _ : state) {
        state.PauseTiming();
        w.click("Command2");
        w.click("Command7");
        Painted();
        state.ResumeTiming();
        w.click("Command_Undo");
        Painted();
    }
}
BENCHMARK(BM_UndoAfterAWholeMapPaste)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
