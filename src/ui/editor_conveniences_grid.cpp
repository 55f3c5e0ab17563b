// The grid over the canvas (G): page and cell borders painted over the map and the floating
// block, remembered for the next start.

#include "ui/editor_conveniences.h"

#include "ui/grid_overlay.h"
#include "ui/main_window.h"
#include "ui/settings_store.h"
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
    // The floating block lies on the map's cells, so the map's grid goes on over it: a block
    // can be lined up with the page borders before it is pasted. The layer is a child of the
    // canvas, so its pixels are canvas pixels shifted by its place.
    MapCanvas* layer = window_.layerView();
    layer->overlayPainter = [this, layer, outlines = layer->overlayPainter](QPainter& p,
                                                                            const QRect& exposed) {
        if (gridShown_ && window_.map()) {
            p.save();
            p.translate(-layer->pos());
            PaintGrid(p, window_.canvasGeometry(), exposed.translated(layer->pos()));
            p.restore();
        }
        if (outlines)
            outlines(p, exposed);
    };
}

void EditorConveniences::setGridShown(bool shown) {
    gridShown_ = shown;
    settings_.setFlag(kShowGrid, shown);
    window_.canvas()->update();
    window_.layerView()->update();
}

} // namespace elev::ui
