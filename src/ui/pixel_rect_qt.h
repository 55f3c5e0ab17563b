#pragma once

#include "model/pixel_rect.h"

#include <QPoint>
#include <QRect>

namespace elev::ui {

// The core's pixel rectangles and points as the toolkit's, and back. Widget pixels fit in an
// int; the core counts in 64 bits so that its arithmetic never overflows on the way.
inline QRect QRectOf(const PixelRect& r) {
    return QRect(int(r.x), int(r.y), int(r.w), int(r.h));
}
inline PixelRect PixelRectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
inline QPoint QPointOf(const PixelPoint& p) {
    return QPoint(int(p.x), int(p.y));
}
inline PixelPoint PixelPointOf(const QPoint& p) {
    return {p.x(), p.y()};
}

} // namespace elev::ui
