#pragma once

// An editor window for the window benchmarks: offscreen unless a platform is chosen, its
// message boxes answered Yes, its settings store in a scratch folder.

#include "big_map.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <memory>

namespace elev::bench {

class YesBoxes : public ui::MessageBoxes {
  public:
    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override {
        return QMessageBox::Yes;
    }
};

inline QTemporaryDir& ScratchFolder() {
    static QTemporaryDir dir;
    return dir;
}

// The application, made on first use; it lives until the process ends.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // the recovery journals of the benchmarks' windows go to the scratch folder too
        setenv("XDG_STATE_HOME", ScratchFolder().filePath("state").toLocal8Bit().constData(), 1);
        auto* a = new QApplication(argc, argv);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           ScratchFolder().filePath("settings"));
        return a;
    }();
    return *app;
}

// The 16 x 16 page map of the benchmarks, made once.
inline const CellGrid& Map16() {
    static const CellGrid map = MakeBigMap(16);
    return map;
}

// A mouse event sent straight to a widget, at a pixel of that widget.
inline void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Window {
    YesBoxes boxes;
    std::unique_ptr<ui::MainWindow> form;
    // A window whose viewport's inner area is viewW x viewH pixels.
    explicit Window(int viewW = 526, int viewH = 445) {
        App();
        form = std::make_unique<ui::MainWindow>(&boxes);
        form->resize(viewW + 115, viewH + 49);
        form->show();
        QApplication::processEvents();
    }
    ~Window() { form.reset(); }
    void click(const char* name) { form->findChild<QAbstractButton*>(name)->click(); }
    // "Zoom +" clicked from zoom 1 until the zoom (a power of 2) is reached; whether it was.
    bool zoomInTo(int64_t zoom) {
        for (int z = 1; z < zoom; z *= 2)
            click("Command5");
        return form->zoomFactor() == zoom;
    }
    // The canvas and the paste layer on it (the canvas's child), painted now.
    void paintNow() { form->canvas()->repaint(); }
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
};

} // namespace elev::bench
