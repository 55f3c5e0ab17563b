// The clipboard in the editor window on a 16 x 16 page map, each measured from the event to
// the painted viewport: a one-page paste layer moved by one cell with the right button, Copy
// of the whole map with the layer drawn, Paste of a one-page block (the undo's copy of the pages
// it covers included), and Undo of the whole map with its full redraw. Runs offscreen.

#include "big_map.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/viewport.h"
#include "ui_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace elev;
using namespace elev::ui;
using namespace elev::bench;

// The window of these benchmarks holds the 16 x 16 page map.
struct MapWindow : Window {
    MapWindow() { form->showNewMap(Map16(), "big.txt"); }
};

// The layer of one page (128 x 128 cells) dragged back and forth by one cell.
void BM_MoveOnePageLayerByOneCell(benchmark::State& state) {
    MapWindow w;
    w.select(63, 63, -64, -64);
    w.click("Command2");
    QWidget* layer = w.form->layerView();
    // Element (64, 64) at zoom 1: the pixel's centre is the element's middle, which rounds to
    // the even 64, so the grab point is the element itself.
    const QPoint at = w.cellPixel(0, 0);
    Send(layer, QEvent::MouseButtonPress, at - layer->pos(), Qt::RightButton, Qt::RightButton);
    bool west = true;
    for (auto _ : state) {
        const QPoint to = at + QPoint(west ? -1 : 0, 0);
        Send(layer, QEvent::MouseMove, to - layer->pos(), Qt::NoButton, Qt::RightButton);
        w.paintNow();
        west = !west;
    }
    Send(layer, QEvent::MouseButtonRelease, at - layer->pos(), Qt::RightButton, Qt::NoButton);
    if (w.form->pasteLayer().width() != 128)
        state.SkipWithError("the layer is not one page");
}
BENCHMARK(BM_MoveOnePageLayerByOneCell)->Unit(benchmark::kMicrosecond);

// Copy after "Select ALL": the whole map into the paste block and the layer drawn over it.
void BM_CopyWholeMap(benchmark::State& state) {
    MapWindow w;
    w.click("Command_SelALL");
    for (auto _ : state) {
        w.click("Command2");
        w.paintNow();
    }
    state.counters["cells"] = double(w.form->pasteLayer().buffer().size());
}
BENCHMARK(BM_CopyWholeMap)->Unit(benchmark::kMillisecond);

// Paste of a one-page block: the undo's copy of the pages it covers, the block written and its
// cells painted.
void BM_PasteOnePageBlock(benchmark::State& state) {
    MapWindow w;
    w.select(63, 63, -64, -64);
    for (auto _ : state) {
        state.PauseTiming();
        w.click("Command2");
        state.ResumeTiming();
        w.click("Command7");
        w.paintNow();
    }
}
BENCHMARK(BM_PasteOnePageBlock)->Unit(benchmark::kMillisecond);

// Undo after pasting a block of the whole map: every page copied back and the map redrawn.
void BM_UndoWholeMap(benchmark::State& state) {
    MapWindow w;
    w.click("Command_SelALL");
    for (auto _ : state) {
        state.PauseTiming();
        w.click("Command2");
        w.click("Command7");
        w.paintNow();
        state.ResumeTiming();
        w.click("Command_Undo");
        w.paintNow();
    }
}
BENCHMARK(BM_UndoWholeMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
