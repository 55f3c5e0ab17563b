#include "tools/pen_stroke.h"

namespace elev {

StrokeStep PenStroke::press(PointerTarget target, MouseButtons pressed, bool insideCells) {
    if (!pressed.onlyLeft())
        return {};
    active_ = true;
    target_ = target;
    if (!insideCells)
        return {};
    return {true, target == PointerTarget::Canvas};
}

StrokeStep PenStroke::move(PointerTarget target, MouseButtons held, bool insideCells) const {
    if (!active_ || target != target_ || !held.onlyLeft() || !insideCells)
        return {};
    return {true, false};
}

} // namespace elev
