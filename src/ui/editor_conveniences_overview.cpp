// The overview (F2): the whole map in a small window beside the editor, the part in view
// framed, kept up with the edits and the view; a click or a drag in it moves the view.

#include "ui/editor_conveniences.h"

#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/overview_window.h"
#include "ui/pixel_rect_qt.h"
#include "ui/settings_store.h"
#include "ui/viewport.h"

namespace elev::ui {

void EditorConveniences::setUpOverview() {
    MapCanvas* canvas = window_.canvas();
    // A new map or a new size: the overview starts again from the new picture.
    canvas->onPictureReplaced = [this] {
        if (overview_->isVisible())
            refreshOverview();
    };
    // their moves and resizes change the part in view (eventFilter)
    canvas->installEventFilter(this);
    window_.viewport()->client()->installEventFilter(this);

    overview_->onCentreOn = [this](QPoint pixel) {
        window_.centreViewOn(window_.canvasGeometry().cellOfImagePixel(pixel.x(), pixel.y()));
    };
    overview_->onClosedByUser = [this] { settings_.setFlag(kShowOverview, false); };
}

bool EditorConveniences::overviewShown() const {
    return overview_->isVisible();
}

void EditorConveniences::setOverviewShown(bool shown) {
    settings_.setFlag(kShowOverview, shown);
    if (!shown) {
        const bool hadTheKeys = overview_->isActiveWindow();
        overview_->hide();
        if (hadTheKeys)
            window_.activateWindow(); // they go back to the map
        return;
    }
    refreshOverview();
    if (!overviewPlaced_ && window_.isVisible()) {
        placeBesideWindow(overview_);
        overviewPlaced_ = true;
    }
    // Not activated: on an X server its activation waits until it is mapped, and would take
    // the keys from the map after the main window's.
    overview_->show();
    overview_->raise();
    if (window_.isVisible())
        window_.activateWindow(); // the keys stay with the map
}

// The whole overview anew: after it was hidden, when the map was replaced.
void EditorConveniences::refreshOverview() {
    if (window_.map())
        overview_->showMap(window_.canvas()->picture());
    else
        overview_->clearMap();
    showVisiblePart();
}

void EditorConveniences::showMapChange(const SessionChange& change, bool pictureReplaced) {
    if (!overview_->isVisible() || !window_.map())
        return; // shown again, it is made anew
    const QImage& picture = window_.canvas()->picture();
    if (change.wholeMap) {
        if (!pictureReplaced)
            overview_->showMap(picture);
        return;
    }
    const CanvasGeometry& g = window_.canvasGeometry();
    // with relief or contours on, the canvas recoloured the cells around the change too
    for (const GridBounds& cells : change.mapCells)
        if (const auto o = ReliefReach(*window_.map(), cells, window_.relief()))
            overview_->updatePart(picture, QRectOf(g.imageRectOf(*o)));
}

void EditorConveniences::showVisiblePart() {
    if (!window_.map())
        return;
    const QSize view = window_.viewport()->clientSize();
    const PixelRect r = VisibleImagePart(window_.canvasGeometry(), view.width(), view.height());
    overview_->setVisiblePart(QRectOf(r));
}

} // namespace elev::ui
