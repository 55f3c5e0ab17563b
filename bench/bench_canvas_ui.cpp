// The editor window's drawing: full redraws, painting the viewport at several zooms, a zoom
// step and loading a map by a drop, each measured up to the painted window. Runs offscreen.

#include "big_map.h"
#include "formats/elevdump_writer.h"
#include "render/map_image.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/viewport.h"
#include "ui_window.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace elev;
using namespace elev::ui;
using bench::Map16;
using bench::Window;

void BM_ColourCellsOf16x16Pages(benchmark::State& state) {
    const CellGrid& map = Map16();
    std::vector<uint32_t> pixels(map.size());
    for (auto _ : state) {
        ColourGrid(map, MapMode::ColourHeight, 0, pixels.data(), map.width());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ColourCellsOf16x16Pages)->Unit(benchmark::kMillisecond);

void BM_GraphiksOf16x16Pages(benchmark::State& state) {
    Window w;
    w.form->showNewMap(Map16(), "big.txt");
    for (auto _ : state) {
        w.form->drawWholeMap();
        w.paintNow();
    }
}
BENCHMARK(BM_GraphiksOf16x16Pages)->Unit(benchmark::kMillisecond);

void BM_RedrawMapAtZoom8Of16x16Pages(benchmark::State& state) {
    Window w;
    w.form->showNewMap(Map16(), "big.txt");
    for (int i = 0; i < 3; ++i)
        w.click("Command5");
    for (auto _ : state) {
        w.form->redrawMap();
        w.paintNow();
    }
}
BENCHMARK(BM_RedrawMapAtZoom8Of16x16Pages)->Unit(benchmark::kMillisecond);

const CellGrid& Map64() {
    static const CellGrid map = bench::MakeBigMap(64);
    return map;
}

// One paint of a 1920 x 1080 viewport full of map at zoom 1, 4 or 32.
void BM_PaintFullHdViewportOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(Map64(), "huge.txt");
    if (!w.zoomInTo(state.range(0)))
        state.SkipWithError("zoom not reached");
    for (auto _ : state)
        w.paintNow();
    state.counters["view_w"] = w.form->viewport()->clientSize().width();
    state.counters["view_h"] = w.form->viewport()->clientSize().height();
}
BENCHMARK(BM_PaintFullHdViewportOf64x64Pages)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

// A click on "Zoom +" or "Zoom -" until the canvas is painted, alternating between 4 and 8.
void BM_ZoomStepOf64x64Pages(benchmark::State& state) {
    Window w(1920, 1080);
    w.form->showNewMap(Map64(), "huge.txt");
    w.click("Command5");
    w.click("Command5");
    bool in = true;
    for (auto _ : state) {
        w.click(in ? "Command5" : "Command6");
        w.paintNow();
        in = !in;
    }
}
BENCHMARK(BM_ZoomStepOf64x64Pages)->Unit(benchmark::kMillisecond);

// A drop of the 16 x 16 page map's file until the window is painted.
void BM_DropAndPaint16x16Pages(benchmark::State& state) {
    const QString path = bench::ScratchFolder().filePath("big.txt");
    if (!QFile::exists(path)) {
        QFile f(path);
        const std::string text = WriteElevdump(Map16());
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(text.data(), qint64(text.size())) != qint64(text.size()))
            state.SkipWithError("cannot write the map file");
    }
    Window w;
    for (auto _ : state) {
        w.form->dropFile(path);
        w.form->repaint();
    }
    state.counters["file_MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DropAndPaint16x16Pages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
