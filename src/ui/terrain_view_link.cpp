/*
 * Ties one 3D window to the main window's life. An F3 shortcut and an event filter turn key
 * presses, shows, hides, moves and resizes into calls on a window that is made on demand. F3,
 * Escape and the restore after start-up all go through setShown, which stores the flag and then
 * makes, centres, places and shows the window in that order. Map changes and view moves that come
 * before the window exists are dropped, because make announces the whole map as replaced once it
 * does.
 */
#include "ui/terrain_view_link.h"

#include "render/canvas_geometry.h"
#include "ui/beside_main_window.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/settings_store.h"
#include "ui/terrain_view_window.h"
#include "ui/viewport.h"

#include <QEvent>
#include <QShortcut>
#include <QTimer>

namespace elev::ui {

TerrainViewLink::TerrainViewLink(MainWindow& window)
    : QObject(&window), window_(window) {
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), &window);
    connect(f3, &QShortcut::activated, this, [this] { setShown(!shown()); });
    window.installEventFilter(this);
    window.canvas()->installEventFilter(this);
    window.viewport()->client()->installEventFilter(this);
    // The flag is just noted here; eventFilter acts on it when the main window is first shown.
    restore_ = window_.settings().flag(kShow3dView, false);
}

TerrainViewLink::~TerrainViewLink() = default;

bool TerrainViewLink::shown() const {
    return view_ && view_->isVisible();
}

void TerrainViewLink::make() {
    if (view_)
        return;
    view_ = new TerrainViewWindow(&window_);
    MainWindow* w = &window_;
    view_->setSource([w]() -> const CellGrid* { return std::as_const(*w).map(); },
                     [w] { return w->mapMode(); }, [w] { return w->zeroLevel(); });
    // The window is already closing itself when this runs, so the flag is all that is left to
    // change.
    view_->onClosedByUser = [this] {
        window_.settings().setFlag(kShow3dView, false);
    };
    // Escape closes it as its close box does, and the keys go back to the map.
    view_->onEscape = [this] {
        setShown(false);
        window_.activateWindow();
    };
    view_->mapReplaced();
}

void TerrainViewLink::setShown(bool shown) {
    window_.settings().setFlag(kShow3dView, shown);
    if (!shown) {
        if (view_)
            view_->hide();
        return;
    }
    make();
    sendViewCentre();
    // Placed beside the main window once, so later shows keep the spot the user moved it to. If
    // the main window is hidden, placed_ stays false and the next call tries again.
    if (!placed_ && window_.isVisible()) {
        view_->move(PlaceBeside(window_, view_->size(), TerrainViewPlace()));
        placed_ = true;
    }
    view_->show();
    view_->raise();
    if (window_.isVisible())
        window_.activateWindow(); // the keys stay with the map
}

void TerrainViewLink::showMapChange(const SessionChange& change) {
    if (!view_)
        return;
    view_->showMapChange(change);
    // sendViewCentre counts from the map's bounds, so new bounds can change the centre in cells
    // although the canvas has not moved.
    if (change.wholeMap || change.sizeInfo)
        sendViewCentre();
}

void TerrainViewLink::sendViewCentre() {
    const CellGrid* map = std::as_const(window_).map();
    if (!view_ || !map)
        return;
    const QSize size = window_.viewport()->clientSize();
    const CanvasGeometry& g = window_.canvasGeometry();
    const PixelRect r = VisibleImagePart(g, size.width(), size.height());
    const double px = double(r.x) + double(r.w) / 2, py = double(r.y) + double(r.h) / 2;
    // Cells count from the far corner, against the image's pixels, on both axes. With maxX 99 and
    // a visible part at x 10, 40 wide, px is 30 and the cell coordinate is 99 + 1 - 30 = 70.
    view_->setViewCentre(double(g.bounds.maxX) + 1 - px, double(g.bounds.maxY) + 1 - py);
}

bool TerrainViewLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Show && restore_) {
            restore_ = false;
            // after the main window's own first paint: an OpenGL window shown in the middle
            // of it would be flushed before its context exists
            QTimer::singleShot(0, this, [this] {
                if (window_.isVisible())
                    setShown(true);
            });
        }
        // A direct hide instead of setShown(false), so the stored flag survives and the 3D view
        // comes back at the next start. A spontaneous hide comes from the window system, as when
        // minimising, and is left alone.
        if (event->type() == QEvent::Hide && !event->spontaneous() && view_)
            view_->hide();
        return false;
    }
    // These come from the canvas and the viewport's client. Moves made while the 3D window is
    // hidden need no message, since setShown sends the centre before showing it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && shown())
        sendViewCentre();
    return false;
}

} // namespace elev::ui
