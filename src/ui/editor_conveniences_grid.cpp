// The grid over the canvas (G): page and cell borders painted over the map, remembered for the
// next start.

#include "ui/editor_conveniences.h"
#include "ui/grid_overlay.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"

#include <QPainter>

namespace elev::ui {

void EditorConveniences::setUpGrid() {
    MapCanvas* canvas = window_.canvas();
    // The grid lies on the map under the selection and pen outlines.
    canvas->overlayPainter = [this, outlines = canvas->overlayPainter](QPainter& p,
                                                                       const QRect& exposed) {
        if (gridShown_ && window_.map())
            PaintGrid(p, window_.canvasGeometry(), exposed);
        if (outlines)
            outlines(p, exposed);
    };
}

void EditorConveniences::setGridShown(bool shown) {
    gridShown_ = shown;
    storeFlag(kShowGrid, shown);
    window_.canvas()->update();
}

} // namespace elev::ui
