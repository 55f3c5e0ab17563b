#pragma once

// The edits that the window benchmarks share: the height pen's press, the undo of a one-page
// stroke and the fill rectangle over one page, each timed from the event to the painted window.

#include "ui_window.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace elev::bench {

// Everything the event asked to repaint is painted.
inline void Painted() {
    QApplication::processEvents();
}

// The canvas pixel under the middle of the viewport, offset by (dx, dy) cells at zoom 1.
inline QPoint Middle(const Window& w, int dx = 0, int dy = 0) {
    const QWidget* canvas = w.form->canvas();
    const QSize view = canvas->parentWidget()->size();
    return QPoint(view.width() / 2 - canvas->x() + dx, view.height() / 2 - canvas->y() + dy);
}

inline void Press(QWidget* canvas, QPoint at) {
    Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
inline void Release(QWidget* canvas, QPoint at) {
    Send(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The height pen with the disc of 11 cells.
inline void ChoosePenDisc11(Window& w) {
    w.click("Command_HgtMinus");
    QWidget* disc11 = w.form->findChild<QWidget*>("Picture_c11");
    Press(disc11, QPoint(8, 8));
    Release(disc11, QPoint(8, 8));
    Painted();
}

// Timed: presses of the chosen pen, each at a new place, until painted; the releases untimed.
inline void TimePenPresses(benchmark::State& state, Window& w) {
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

// Timed: Undo of a stroke of 20 dabs inside one page (the stroke untimed), until painted.
inline void TimeUndoOfAOnePageStroke(benchmark::State& state, Window& w) {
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

// Timed: the fill rectangle over a selection of one page, until painted.
inline void TimeFillRectangleOverAPage(benchmark::State& state, Window& w) {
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

} // namespace elev::bench
