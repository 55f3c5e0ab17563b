#pragma once

#include "model/mouse_buttons.h"

#include <Qt>

namespace elev::ui {

// The toolkit's button state as the tools read it.
inline MouseButtons ButtonsOf(Qt::MouseButtons b) {
    return {b.testFlag(Qt::LeftButton), b.testFlag(Qt::RightButton), b.testFlag(Qt::MiddleButton)};
}

} // namespace elev::ui
