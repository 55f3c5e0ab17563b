// What an edit costs against the size of the map: the same pen press, stroke undo, page
// rectangle and whole-map paste undo on maps of 4 x 4 and 64 x 64 pages, each measured from
// the event to the painted window. Runs offscreen unless a platform is chosen.

#include "big_map.h"
#include "ui_window.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

void Painted() {
    QApplication::processEvents();
}

QPoint Middle(const Window& w, int dx = 0, int dy = 0) {
    const QWidget* canvas = w.form->canvas();
    const QSize view = canvas->parentWidget()->size();
    return QPoint(view.width() / 2 - canvas->x() + dx, view.height() / 2 - canvas->y() + dy);
}

void Press(QWidget* canvas, QPoint at) {
    Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void Release(QWidget* canvas, QPoint at) {
    Send(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The height pen with the disc of 11 cells, on a loaded map.
void ChoosePen(Window& w, int pages) {
    w.form->showNewMap(BigMapOf(pages), "big.txt");
    w.click("Command_HgtMinus");
    QWidget* disc11 = w.form->findChild<QWidget*>("Picture_c11");
    Send(disc11, QEvent::MouseButtonPress, QPoint(8, 8), Qt::LeftButton, Qt::LeftButton);
    Send(disc11, QEvent::MouseButtonRelease, QPoint(8, 8), Qt::LeftButton, Qt::NoButton);
    Painted();
}

// A press of the height pen: its undo begun with the pages under the dab kept, and its first
// dab, until painted.
void BM_PenPress(benchmark::State& state) {
    Window w;
    ChoosePen(w, int(state.range(0)));
    QWidget* canvas = w.form->canvas();
    int i = 0;
    for (auto _ : state) {
        const QPoint at = Middle(w, (i % 16) * 12, (i / 16 % 16) * 12);
        Press(canvas, at);
        Painted();
        state.PauseTiming();
        Release(canvas, at);
        Painted();
        ++i;
        state.ResumeTiming();
    }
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
    QWidget* canvas = w.form->canvas();
    for (auto _ : state) {
        state.PauseTiming();
        Press(canvas, Middle(w, 10, 10));
        for (int k = 0; k < 20; ++k)
            Send(canvas, QEvent::MouseMove, Middle(w, 10 + k, 10), Qt::NoButton, Qt::LeftButton);
        Release(canvas, Middle(w, 30, 10));
        Painted();
        state.ResumeTiming();
        w.click("Command_Undo");
        Painted();
    }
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
    QWidget* canvas = w.form->canvas();
    w.click("Command_Select");
    Send(canvas, QEvent::MouseMove, Middle(w, -64, -64), Qt::NoButton, Qt::NoButton);
    Press(canvas, Middle(w, -64, -64));
    Send(canvas, QEvent::MouseMove, Middle(w, 63, 63), Qt::NoButton, Qt::LeftButton);
    Release(canvas, Middle(w, 63, 63));
    if (w.form->selection().rect().cellCount() != 128 * 128)
        state.SkipWithError("the selection is not one page");
    w.click("Command_FillRec");
    Painted();
    for (auto _ : state) {
        Press(canvas, Middle(w));
        Painted();
        state.PauseTiming();
        Release(canvas, Middle(w));
        Painted();
        state.ResumeTiming();
    }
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
