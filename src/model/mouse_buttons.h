#pragma once

#include <cstdint>

namespace elev {

// The mouse buttons held during an event (for a press: the button pressed). The handlers
// distinguish "exactly the left button", "exactly the right button" and everything else.
struct MouseButtons {
    bool left = false;
    bool right = false;
    bool middle = false;

    static constexpr MouseButtons None() { return {}; }
    static constexpr MouseButtons Left() { return {true, false, false}; }
    static constexpr MouseButtons Right() { return {false, true, false}; }
    static constexpr MouseButtons Middle() { return {false, false, true}; }

    constexpr bool onlyLeft() const { return left && !right && !middle; }
    constexpr bool onlyRight() const { return right && !left && !middle; }
    constexpr bool any() const { return left || right || middle; }

    friend constexpr bool operator==(const MouseButtons&, const MouseButtons&) = default;
};

} // namespace elev
