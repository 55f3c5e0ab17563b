/*
 * Decides for each press or move whether the pen dabs, remembering the stroke's target between
 * events.
 */
#include "tools/pen_stroke.h"

namespace elev {

StrokeStep PenStroke::press(PointerTarget target, MouseButtons pressed) {
    if (!pressed.onlyLeft())
        return {};
    active_ = true;
    target_ = target;
    return {true, target == PointerTarget::Canvas};
}

StrokeStep PenStroke::move(PointerTarget target, MouseButtons held) const {
    // A move with a second button held is skipped without ending the stroke, so dabbing resumes
    // when only the left remains.
    if (!active_ || target != target_ || !held.onlyLeft())
        return {};
    return {true, false};
}

} // namespace elev
