// The 3D view with Mesa's software renderer: the frame at 1280 x 800 on maps of 4 x 4 and
// 64 x 64 pages, idle and after a one-page pen stroke; opening the view (the first upload and
// frame); the graphics memory per cell; and what a 2D pen press costs with the view closed and
// open. Needs an X display with OpenGL: run it under xvfb-run with QT_QPA_PLATFORM=xcb.

#include "big_map.h"
#include "ui/opengl_probe.h"
#include "ui/terrain_gl_view.h"
#include "ui/terrain_view_link.h"
#include "ui/terrain_view_window.h"
#include "ui_window.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;
using namespace elev::ui;

constexpr int kFrameW = 1280, kFrameH = 800;

bool GlUsable(benchmark::State& state) {
    App();
    if (!ProbeOpenGl().usable) {
        state.SkipWithError("no usable OpenGL here: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return false;
    }
    return true;
}

// Lets the event loop run for a while, so that what a new map or window started (its first
// pictures, background work) is done before the measurement.
void Settle(int ms = 300) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// The editor with a big map and its 3D view open at 1280 x 800, its first frame drawn.
struct View {
    Window w;
    TerrainGlView* gl = nullptr;
    explicit View(int pages) {
        w.form->showNewMap(BigMapOf(pages), "big.txt");
        w.form->view3d()->setShown(true);
        TerrainViewWindow* v = w.form->view3d()->viewWindow();
        gl = v->glView();
        gl->setFixedSize(kFrameW, kFrameH);
        v->adjustSize();
        QElapsedTimer t;
        t.start();
        while (gl->framesDrawn() == 0 && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        gl->resetCamera();
        gl->drawFrameNow();
        Settle();
    }
};

void Counters(benchmark::State& state, const TerrainGlView* gl) {
    state.counters["chunks"] = gl->lastChunkCount();
    state.counters["vertices"] = double(gl->lastChunkCount()) * terrain3d::kChunkVertices;
}

// A frame with nothing to upload, from the whole-map camera.
void BM_View3dIdleFrame(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    View v(int(state.range(0)));
    for (auto _ : state)
        v.gl->drawFrameNow();
    Counters(state, v.gl);
}
BENCHMARK(BM_View3dIdleFrame)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A frame from a camera close to the ground, looking across the map.
void BM_View3dCloseFrame(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    View v(int(state.range(0)));
    v.gl->camera().setTarget(terrain3d::WorldOfCell(0, 0, 5));
    v.gl->camera().setAngles(0.4, 0.25, 150);
    for (auto _ : state)
        v.gl->drawFrameNow();
    Counters(state, v.gl);
}
BENCHMARK(BM_View3dCloseFrame)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A frame as the event loop draws it when the view asks for one: the drawing, its composition
// into the window and the window's swap, all on the editor's own thread.
void BM_View3dFrameThroughTheEventLoop(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    View v(int(state.range(0)));
    for (auto _ : state) {
        const int64_t frames = v.gl->framesDrawn();
        v.gl->update();
        while (v.gl->framesDrawn() == frames)
            QApplication::processEvents();
        QApplication::processEvents(); // the swap
    }
    Counters(state, v.gl);
}
BENCHMARK(BM_View3dFrameThroughTheEventLoop)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The frame that shows a stroke of the height pen of 20 moves inside one page. Beside it, as
// counters: the same frame drawn again at once (idle_same_map_ms: nothing to upload, the same
// relief and chunks), and the texels uploaded per frame.
void BM_View3dFrameAfterAOnePageStroke(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    View v(int(state.range(0)));
    Window& w = v.w;
    w.click("Command_HgtMinus");
    QWidget* canvas = w.form->canvas();
    int64_t tiles = 0;
    int64_t idleNs = 0;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // within the page of cells 0..127 on both axes
        const int32_t x = 20 + (i % 4) * 20, y = 20 + (i / 4 % 4) * 20;
        Send(canvas, QEvent::MouseButtonPress, w.cellPixel(x, y), Qt::LeftButton, Qt::LeftButton);
        for (int k = 0; k < 20; ++k)
            Send(canvas, QEvent::MouseMove, w.cellPixel(x + k, y), Qt::NoButton, Qt::LeftButton);
        Send(canvas, QEvent::MouseButtonRelease, w.cellPixel(x + 20, y), Qt::LeftButton,
             Qt::NoButton);
        const int64_t before = v.gl->uploadedTiles();
        ++i;
        state.ResumeTiming();
        v.gl->drawFrameNow();
        state.PauseTiming();
        tiles += v.gl->uploadedTiles() - before;
        QElapsedTimer idle;
        idle.start();
        v.gl->drawFrameNow();
        idleNs += idle.nsecsElapsed();
        state.ResumeTiming();
    }
    const double frames = double(state.iterations());
    state.counters["tiles_per_frame"] = double(tiles) / frames;
    state.counters["texels_per_frame"] = double(tiles) * double(terrain3d::kTileCells) / frames;
    state.counters["idle_same_map_ms"] = double(idleNs) / 1e6 / frames;
    Counters(state, v.gl);
}
BENCHMARK(BM_View3dFrameAfterAOnePageStroke)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Opening the view: the window made and shown, every tile uploaded, the first frame drawn.
void BM_View3dOpen(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    Window w;
    const CellGrid& map = BigMapOf(int32_t(state.range(0)));
    w.form->showNewMap(map, "big.txt");
    MainWindow* form = w.form.get();
    double bytes = 0;
    for (auto _ : state) {
        auto* v = new TerrainViewWindow(nullptr);
        v->setSource([form]() -> const CellGrid* { return std::as_const(*form).map(); },
                     [form] { return form->mapMode(); }, [form] { return form->zeroLevel(); });
        v->glView()->setFixedSize(kFrameW, kFrameH);
        v->show();
        v->mapReplaced();
        while (v->glView()->framesDrawn() == 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        v->glView()->makeCurrent();
        v->glView()->context()->functions()->glFinish();
        state.PauseTiming();
        bytes = double(v->glView()->textureBytes());
        delete v;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["texture_bytes_per_cell"] = bytes / double(map.size());
}
BENCHMARK(BM_View3dOpen)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(4);

// A press of the height pen until the window is painted, with the 3D view never opened (0),
// hidden after being open (1) or open (2). The presses follow each other without a pause, as
// the moves of a fast stroke do, so the 3D frames drawn meanwhile on the same thread are in
// the time (frames: how many were drawn during the measurement).
void BM_PenPressWith3dView(benchmark::State& state) {
    if (state.range(1) > 0 && !GlUsable(state))
        return;
    const int pages = int(state.range(0));
    std::unique_ptr<View> view;
    std::unique_ptr<Window> plain;
    Window* w = nullptr;
    if (state.range(1) == 0) {
        plain = std::make_unique<Window>();
        plain->form->showNewMap(BigMapOf(pages), "big.txt");
        w = plain.get();
    } else {
        view = std::make_unique<View>(pages);
        w = &view->w;
        if (state.range(1) == 1)
            w->form->view3d()->setShown(false);
    }
    w->click("Command_HgtMinus");
    Settle();
    QWidget* canvas = w->form->canvas();
    const int64_t framesBefore = view ? view->gl->framesDrawn() : 0;
    int i = 0;
    for (auto _ : state) {
        const QPoint at = w->cellPixel(10 + (i % 16) * 6, 10 + (i / 16 % 16) * 6);
        Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QApplication::processEvents();
        Send(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        ++i;
    }
    if (view)
        state.counters["frames"] = double(view->gl->framesDrawn() - framesBefore);
}
BENCHMARK(BM_PenPressWith3dView)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({64, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

