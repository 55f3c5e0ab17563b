/*
 * Computes where a tool window opens beside the main window. Each tool window has its own
 * BesidePlace, and PlaceBeside turns that into a corner, falling back to the second place when the
 * first would pass the screen's right edge. The QWidget overload only gathers the frame and the
 * screen's free area for the other one.
 */
#include "ui/beside_main_window.h"

#include "ui/overview_window.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace elev::ui {

BesidePlace OverviewPlace() {
    return {QPoint(0, 0), BesidePlace::Narrow::InsideMainEdge, 0};
}

BesidePlace ViewOptionsPlace() {
    return {QPoint(OverviewWindow::kMaxSide + 16, 0), BesidePlace::Narrow::ScreenEdge,
            OverviewWindow::kMaxSide + 40};
}

BesidePlace TerrainViewPlace() {
    return {QPoint(0, 300), BesidePlace::Narrow::ScreenEdge, 300};
}

QPoint PlaceBeside(const QRect& main, const std::optional<QRect>& screen, QSize size,
                   const BesidePlace& place) {
    const int besideX = main.right() + BesidePlace::kGap;
    QPoint at = QPoint(besideX, main.top()) + place.offset;
    if (!screen)
        return at;
    const QRect& free = *screen;
    // With main.right() 999, free.right() 1279, no offset and a width of 400, 1007 + 400 passes
    // the edge; ScreenEdge then gives x = min(1007, 879) = 879, and InsideMainEdge gives 999 - 400
    // - 24 = 575.
    if (at.x() + size.width() > free.right()) {
        const int x = place.narrow == BesidePlace::Narrow::InsideMainEdge
                          ? main.right() - size.width() - 24
                          : std::min(besideX, free.right() - size.width());
        at = QPoint(std::max(free.left(), x), main.top() + place.narrowDown);
    }
    // The top limit is applied last, so a window taller than the free area keeps its top edge
    // visible and runs over at the bottom.
    at.setY(std::max(free.top(), std::min(at.y(), free.bottom() - size.height())));
    return at;
}

QPoint PlaceBeside(const QWidget& main, QSize size, const BesidePlace& place) {
    std::optional<QRect> free;
    if (const QScreen* screen = main.screen())
        free = screen->availableGeometry();
    return PlaceBeside(main.frameGeometry(), free, size, place);
}

} // namespace elev::ui
