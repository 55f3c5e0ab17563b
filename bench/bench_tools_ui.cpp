// The editing tools and the size change in the editor window, each measured from the event to
// the painted canvas on the 16 x 16-page map (and a pen press on the 64 x 64-page map).
// Runs offscreen.

#include "big_map.h"
#include "ui/size_dialog.h"
#include "ui_edits.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

// A window with the map loaded and the 11-cell disc brush of the height pen chosen.
void ChooseBigPen(Window& w, const CellGrid& map) {
    w.form->showNewMap(map, "big.txt");
    ChoosePenDisc11(w);
}

// A press of the height pen: the undo begun with the pages under the dab kept, and the first
// dab, until painted (the names keep their old "Snapshot" for comparison with earlier runs).
void PenPress(benchmark::State& state, const CellGrid& map) {
    Window w;
    ChooseBigPen(w, map);
    TimePenPresses(state, w);
    if (!w.form->undoSnapshot().waiting())
        state.SkipWithError("no snapshot was taken");
}

void BM_PenPressWithSnapshot16(benchmark::State& state) {
    PenPress(state, Map16());
}
BENCHMARK(BM_PenPressWithSnapshot16)->Unit(benchmark::kMillisecond);

void BM_PenPressWithSnapshot64(benchmark::State& state) {
    const CellGrid map = MakeBigMap(64);
    PenPress(state, map);
}
BENCHMARK(BM_PenPressWithSnapshot64)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each further dab of the 11-cell disc: a move into the next cell with the left button held,
// until painted. The stroke runs back and forth along a row.
void BM_PenDabOfAStroke16(benchmark::State& state) {
    Window w;
    ChooseBigPen(w, Map16());
    QWidget* canvas = w.form->canvas();
    Send(canvas, QEvent::MouseButtonPress, Middle(w), Qt::LeftButton, Qt::LeftButton);
    Painted();
    int i = 0;
    for (auto _ : state) {
        const int step = i % 200;
        Send(canvas, QEvent::MouseMove, Middle(w, step < 100 ? step : 200 - step), Qt::NoButton,
             Qt::LeftButton);
        Painted();
        ++i;
    }
    Send(canvas, QEvent::MouseButtonRelease, Middle(w), Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_PenDabOfAStroke16)->Unit(benchmark::kMicrosecond);

// A click of a rectangle tool inside a selection of one whole page (128 x 128 cells), until
// painted. Arguments: 0 fill, 1 height rectangle, 2 smooth rectangle, 3 multiplier.
const char* const kRectangleTools[] = {"Command_FillRec", "Command_HgtPlus", "Command_SmoothRec",
                                       "Command_Multi"};

// The Select tool drags a selection of 128 x 128 cells around the middle of the view.
bool SelectAPage(Window& w) {
    QWidget* canvas = w.form->canvas();
    w.click("Command_Select");
    Send(canvas, QEvent::MouseMove, Middle(w, -64, -64), Qt::NoButton, Qt::NoButton);
    Send(canvas, QEvent::MouseButtonPress, Middle(w, -64, -64), Qt::LeftButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseMove, Middle(w, 63, 63), Qt::NoButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseButtonRelease, Middle(w, 63, 63), Qt::LeftButton, Qt::NoButton);
    return w.form->selection().rect().cellCount() == 128 * 128;
}

void BM_RectangleToolOverAPage16(benchmark::State& state) {
    Window w;
    w.form->showNewMap(Map16(), "big.txt");
    QWidget* canvas = w.form->canvas();
    if (!SelectAPage(w))
        state.SkipWithError("the selection is not one page");
    w.click(kRectangleTools[state.range(0)]);
    Painted();
    for (auto _ : state) {
        Send(canvas, QEvent::MouseButtonPress, Middle(w), Qt::LeftButton, Qt::LeftButton);
        Painted();
        state.PauseTiming();
        Send(canvas, QEvent::MouseButtonRelease, Middle(w), Qt::LeftButton, Qt::NoButton);
        Painted();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RectangleToolOverAPage16)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same tools on a paste layer of one page copied from that map: no undo snapshot.
void BM_RectangleToolOnAPageLayer16(benchmark::State& state) {
    Window w;
    w.form->showNewMap(Map16(), "big.txt");
    if (!SelectAPage(w))
        state.SkipWithError("the selection is not one page");
    w.click("Command2");
    w.click(kRectangleTools[state.range(0)]);
    Painted();
    QWidget* layer = w.form->layerView();
    const QPoint at(layer->width() / 2, layer->height() / 2);
    for (auto _ : state) {
        Send(layer, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Painted();
        state.PauseTiming();
        Send(layer, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        Painted();
        state.ResumeTiming();
    }
    if (w.form->undoSnapshot().waiting())
        state.SkipWithError("the layer took a snapshot");
}
BENCHMARK(BM_RectangleToolOnAPageLayer16)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// "OK" of the size dialog after a page was added on each side, until the canvas is painted:
// the new map with the old cells, the selection and the layer pulled onto it, the whole-map
// redraw and a fresh page undo for the new bounds (no cell copied for it).
void BM_SizeChangeAddPageEachSide16(benchmark::State& state) {
    Window w;
    ui::SizeDialog* dialog = w.form->sizeDialog();
    for (auto _ : state) {
        state.PauseTiming();
        w.form->showNewMap(Map16(), "big.txt");
        w.click("Command_ElevSize");
        for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South})
            dialog->pageClicked(side, true);
        Painted();
        state.ResumeTiming();
        dialog->okClicked();
        Painted();
    }
    if (w.form->map()->width() != Map16().width() + 256)
        state.SkipWithError("the map did not grow");
}
BENCHMARK(BM_SizeChangeAddPageEachSide16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
