// The clipboard in the editor window on a 16 x 16 page map, each measured from the event to
// the painted viewport: a one-page paste layer moved by one cell with the right button, Copy
// of the whole map with the layer drawn, Paste of a one-page block (its undo snapshot of the
// whole map included), and Undo of the whole map with its full redraw. Runs offscreen.

#include "big_map.h"
#include "ui/form1.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/viewport.h"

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

class SilentBoxes : public MessageBoxes {
  public:
    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override {
        return QMessageBox::Yes;
    }
};

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_clipboard_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* a = new QApplication(argc, argv);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           Scratch().filePath("settings"));
        return a;
    }();
    return *app;
}

const CellGrid& Map16() {
    static const CellGrid map = bench::MakeBigMap(16);
    return map;
}

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Window {
    SilentBoxes boxes;
    std::unique_ptr<Form1> form;
    Window() {
        App();
        form = std::make_unique<Form1>(&boxes);
        form->resize(641, 494);
        form->show();
        QApplication::processEvents();
        form->ShowNewMap(Map16(), "big.txt");
    }
    ~Window() { form.reset(); }
    void click(const char* name) { form->findChild<QToolButton*>(name)->click(); }
    QPoint cellPixel(int32_t x, int32_t y) const {
        const PixelRect r = form->canvasGeometry().cellRect(x, y);
        return QPoint(int(r.x), int(r.y));
    }
    // The selection of the cells from (x0, y0) to (x1, y1) by a drag of the Select tool.
    void select(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        click("Command_Select");
        QWidget* c = form->canvas();
        Send(c, QEvent::MouseMove, cellPixel(x0, y0), Qt::NoButton, Qt::NoButton);
        Send(c, QEvent::MouseButtonPress, cellPixel(x0, y0), Qt::LeftButton, Qt::LeftButton);
        Send(c, QEvent::MouseMove, cellPixel(x1, y1), Qt::NoButton, Qt::LeftButton);
        Send(c, QEvent::MouseButtonRelease, cellPixel(x1, y1), Qt::LeftButton, Qt::NoButton);
    }
    // The canvas and the layer on it, painted now (the layer is the canvas's child).
    void paintNow() { form->canvas()->repaint(); }
};

// The layer of one page (128 x 128 cells) dragged back and forth by one cell.
void BM_MoveOnePageLayerByOneCell(benchmark::State& state) {
    Window w;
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
    Window w;
    w.click("Command_SelALL");
    for (auto _ : state) {
        w.click("Command2");
        w.paintNow();
    }
    state.counters["cells"] = double(w.form->pasteLayer().buffer().size());
}
BENCHMARK(BM_CopyWholeMap)->Unit(benchmark::kMillisecond);

// Paste of a one-page block: the undo snapshot of the whole map, the block written and its
// cells painted.
void BM_PasteOnePageBlock(benchmark::State& state) {
    Window w;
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

// Undo of the whole map: the snapshot copied back and the map redrawn.
void BM_UndoWholeMap(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.form->UNDO_SAVE();
        state.ResumeTiming();
        w.click("Command_Undo");
        w.paintNow();
    }
}
BENCHMARK(BM_UndoWholeMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
