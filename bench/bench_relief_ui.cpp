// What relief shading and contour lines cost in the window, on maps of 4 x 4 and 64 x 64
// pages: a pen press, the undo of a one-page stroke and the fill rectangle over one page with
// both off and both on; a paint of a full-HD viewport with both on at zooms 1, 4 and 32; and
// L switching the shading on and off on 64 x 64 pages. Each until painted; offscreen unless a
// platform is chosen.

#include "big_map.h"
#include "ui/view_options_window.h"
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

void ChoosePen(Window& w) {
    w.click("Command_HgtMinus");
    QWidget* disc11 = w.form->findChild<QWidget*>("Picture_c11");
    Send(disc11, QEvent::MouseButtonPress, QPoint(8, 8), Qt::LeftButton, Qt::LeftButton);
    Send(disc11, QEvent::MouseButtonRelease, QPoint(8, 8), Qt::LeftButton, Qt::NoButton);
    Painted();
}

void BM_PenPress(benchmark::State& state) {
    Window w;
    Load(w, state);
    ChoosePen(w);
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
}
BENCHMARK(BM_PenPress)
    ->ArgsProduct({{4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_UndoOfAOnePageStroke(benchmark::State& state) {
    Window w;
    Load(w, state);
    ChoosePen(w);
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
    ->ArgsProduct({{4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FillRectangleOverAPage(benchmark::State& state) {
    Window w;
    Load(w, state);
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
    ->ArgsProduct({{4, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One paint of a 1920 x 1080 viewport full of a 64 x 64-page map with both on.
void BM_PaintFullHdViewportWithReliefOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(BigMapOf(64), "huge.txt");
    ShowRelief(w, true);
    for (int z = 1; z < state.range(0); z *= 2)
        w.click("Command5");
    if (w.form->zoomFactor() != state.range(0))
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
