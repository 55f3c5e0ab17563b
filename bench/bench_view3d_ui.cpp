// The 3D view with Mesa's software renderer: the frame at 1280 x 800 on maps of 4 x 4 and
// 64 x 64 pages, idle and after a one-page pen stroke; opening the view (the first upload and
// frame); the graphics memory per cell; and what a 2D pen press costs with the view closed and
// open. Needs an X display with OpenGL: run it under xvfb-run with QT_QPA_PLATFORM=xcb.

#include "big_map.h"
#include "ui/map_dialog.h"
#include "ui/recovery_journal_keeper.h"
#include "ui/opengl_probe.h"
#include "ui/terrain_gl_view.h"
#include "ui/terrain_view_link.h"
#include "ui/terrain_view_window.h"
#include "ui_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QRadioButton>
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

// The recovery journal off: its snapshots of a big map, written in the background, would
// weigh on whatever is measured next.
void NoJournal(Window& w) {
    w.form->journal()->setEnabled(false);
}

// The editor with a big map and its 3D view open at 1280 x 800, its first frame drawn.
struct View {
    Window w;
    TerrainGlView* gl = nullptr;
    explicit View(int pages) {
        NoJournal(w);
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
// relief and chunks), the texels uploaded per frame and the time their packing and sending
// took (upload_ms).
void BM_View3dFrameAfterAOnePageStroke(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    View v(int(state.range(0)));
    Window& w = v.w;
    w.click("Command_HgtMinus");
    QWidget* canvas = w.form->canvas();
    int64_t tiles = 0;
    int64_t idleNs = 0;
    double uploadMs = 0;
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
        uploadMs += v.gl->lastUploadMs();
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
    state.counters["upload_ms"] = uploadMs / frames;
    Counters(state, v.gl);
}
BENCHMARK(BM_View3dFrameAfterAOnePageStroke)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The frame that shows a new colouring chosen in the Map dialog (by texture and by height in
// turn): the colour table goes up, the heights stay (tiles_per_frame).
void BM_View3dFrameAfterANewColouring(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    View v(int(state.range(0)));
    Window& w = v.w;
    w.click("Command_Map");
    MapDialog* dialog = w.form->mapDialog();
    auto* apply = dialog->findChild<QPushButton*>("Command_Apply");
    int64_t tiles = 0;
    bool byTexture = false;
    for (auto _ : state) {
        state.PauseTiming();
        byTexture = !byTexture;
        (byTexture ? dialog->optionTexture() : dialog->optionHeight())->setChecked(true);
        apply->click();
        const int64_t before = v.gl->uploadedTiles();
        state.ResumeTiming();
        v.gl->drawFrameNow();
        state.PauseTiming();
        tiles += v.gl->uploadedTiles() - before;
        state.ResumeTiming();
    }
    state.counters["tiles_per_frame"] = double(tiles) / double(state.iterations());
    Counters(state, v.gl);
}
BENCHMARK(BM_View3dFrameAfterANewColouring)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Opening the view: the window made and shown, every tile uploaded, the first frame drawn.
void BM_View3dOpen(benchmark::State& state) {
    if (!GlUsable(state))
        return;
    Window w;
    NoJournal(w);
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

// The window made active, the height pen chosen and one press made, so that the measurement
// starts after whatever the first edit of a window costs (with the journal on, its first
// snapshot of a map that came from no file).
void WarmUpThePen(Window& w) {
    // the window painted in is the active one, as it is for a hand on the pointer (and as
    // showing the 3D view leaves it)
    w.form->activateWindow();
    w.click("Command_HgtMinus");
    QWidget* canvas = w.form->canvas();
    const QPoint at = w.cellPixel(3, 3);
    Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Settle();
    w.form->journal()->flush();
    Settle();
}

// The window of a pen bench on a big map of `pages` pages, with the 3D view never opened (0),
// hidden after being open (1) or open (2), the pen warmed up.
struct PenWindow {
    std::unique_ptr<View> view;
    std::unique_ptr<Window> plain;
    Window* w = nullptr;
    PenWindow(int pages, int with3d) {
        if (with3d == 0) {
            plain = std::make_unique<Window>();
            NoJournal(*plain);
            plain->form->showNewMap(BigMapOf(pages), "big.txt");
            w = plain.get();
        } else {
            view = std::make_unique<View>(pages);
            w = &view->w;
            if (with3d == 1)
                w->form->view3d()->setShown(false);
        }
        WarmUpThePen(*w);
    }
};

// A press of the height pen until the window is painted, with the 3D view never opened (0),
// hidden after being open (1) or open (2). The presses follow each other without a pause, as
// the moves of a fast stroke do, so the 3D frames drawn meanwhile on the same thread are in
// the time (frames: how many were drawn during the measurement).
void BM_PenPressWith3dView(benchmark::State& state) {
    if (state.range(1) > 0 && !GlUsable(state))
        return;
    PenWindow pen(int(state.range(0)), int(state.range(1)));
    Window* const w = pen.w;
    std::unique_ptr<View>& view = pen.view;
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
    if (view) {
        state.counters["frames"] = double(view->gl->framesDrawn() - framesBefore);
        state.counters["frame_cost_ms"] = view->gl->frameCostMs();
    }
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

// A stroke of the height pen as a hand makes it: 50 moves, one every 8 ms, the event loop
// waiting in between (where the 3D view's timer may draw a frame). A move's latency is the
// time from when it was due until the window has handled and painted it, so a 3D frame
// that holds up a move is in it; the time reported is the mean latency of a move, beside its
// median and 99th percentile, with the 3D view never opened (0) or open (2).
void BM_PenStrokeLatencyWith3dView(benchmark::State& state) {
    if (state.range(1) > 0 && !GlUsable(state))
        return;
    PenWindow pen(int(state.range(0)), int(state.range(1)));
    Window* const w = pen.w;
    std::unique_ptr<View>& view = pen.view;
    QWidget* canvas = w->form->canvas();
    constexpr int kMoves = 50, kPaceMs = 8;
    const int64_t framesBefore = view ? view->gl->framesDrawn() : 0;
    std::vector<double> latencies;
    int stroke = 0;
    for (auto _ : state) {
        const int32_t y = 10 + (stroke % 24) * 5;
        Send(canvas, QEvent::MouseButtonPress, w->cellPixel(10, y), Qt::LeftButton,
             Qt::LeftButton);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        double total = 0;
        for (int k = 1; k <= kMoves; ++k) {
            const qint64 due = qint64(k) * kPaceMs * 1000000;
            if (const qint64 wait = due - clock.nsecsElapsed(); wait > 0) {
                QEventLoop idle;
                QTimer::singleShot(int(wait / 1000000), Qt::PreciseTimer, &idle,
                                   &QEventLoop::quit);
                idle.exec();
                while (clock.nsecsElapsed() < due) {
                }
            }
            Send(canvas, QEvent::MouseMove, w->cellPixel(10 + k * 2, y), Qt::NoButton,
                 Qt::LeftButton);
            QApplication::processEvents();
            const double latency = double(clock.nsecsElapsed() - due) / 1e9;
            latencies.push_back(latency);
            total += latency;
        }
        Send(canvas, QEvent::MouseButtonRelease, w->cellPixel(10 + kMoves * 2, y), Qt::LeftButton,
             Qt::NoButton);
        QApplication::processEvents();
        state.SetIterationTime(total / kMoves);
        ++stroke;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies[std::min(latencies.size() - 1, size_t(q * double(latencies.size())))] *
               1e3;
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    if (view) {
        state.counters["frames"] = double(view->gl->framesDrawn() - framesBefore);
        state.counters["frame_cost_ms"] = view->gl->frameCostMs();
    }
}
BENCHMARK(BM_PenStrokeLatencyWith3dView)
    ->Args({4, 0})
    ->Args({4, 2})
    ->Args({64, 0})
    ->Args({64, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();

