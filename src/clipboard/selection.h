#pragma once

#include "model/canvas_box.h"
#include "model/grid_bounds.h"
#include "model/mouse_buttons.h"
#include "model/tool_kind.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace elev {

// The selected cells, both ends included: minX/maxX are the eastmost and westmost columns
// (SelMinX, SelMaxX), minY/maxY the southmost and northmost rows. After every operation of the
// Selection it lies inside the map and holds at least one cell.
using SelectionRect = GridBounds;

// The anchor (ax, ay) is the cell of the last left press of the Select tool, the fixed corner of
// a selection being dragged; (dx, dy) is the pointer's cell clamped into the map at the last
// drag step.
struct SelectionDrag {
    int32_t ax = 0, ay = 0, dx = 0, dy = 0;
    friend bool operator==(const SelectionDrag&, const SelectionDrag&) = default;
};

// SelHandle: the handle under the pointer.
enum class SelHandle : uint8_t { None, N, S, W, E, NW, NE, SW, SE };

// "", "n", "s", "w", "e", "nw", "ne", "sw", "se".
std::string_view SelHandleText(SelHandle h);

// The pointer over the viewport that a handle search asks for. The window maps the four sizing
// arrows to its toolkit's (north up, west left) and SelectToolCursor to the Select tool's own.
enum class SizingPointer : uint8_t {
    SelectToolCursor,   // no handle
    NorthSouth,         // "n", "s": vertical double arrow
    WestEast,           // "w", "e": horizontal double arrow
    NorthWestSouthEast, // "nw", "se": diagonal from top-left to bottom-right
    NorthEastSouthWest, // "ne", "sw": diagonal from top-right to bottom-left
};

SizingPointer PointerFor(SelHandle h);

// An outline shape's box in canvas coordinates (x grows to the left, y upward): left and top
// are the west and north edges, width and height in cells.
using OutlineBox = CanvasBox;

// SelRec's box for a selection: left SelMaxX + 1, top SelMaxY + 1, along the outer edges.
OutlineBox OutlineOf(const SelectionRect& r);

// The text of "Select info" for a selection.
std::string TextForCopy(const SelectionRect& r);

// What one move did, for the window to apply.
struct SelectionMove {
    enum class Step : uint8_t { None, DragStep, HandleSearch, HandleDrag };
    Step step = Step::None;
    // After DragStep and HandleDrag: write TextForCopy(rect()) into "Select info" and place
    // SelRec at outline() (DragStep also shows it and enables Copy).
    bool textChanged = false;
    // After HandleSearch: the pointer over the viewport.
    SizingPointer pointer = SizingPointer::SelectToolCursor;

    friend bool operator==(const SelectionMove&, const SelectionMove&) = default;
};

// The selection with its outline SelRec, its handles and the Copy button's enabled state.
// The window passes the pointer's cell and button state from its canvas handlers and then
// shows outline() when outlineVisible(), enables Copy when copyEnabled().
class Selection {
  public:
    const SelectionRect& rect() const { return rect_; }
    bool exists() const { return exists_; }
    const SelectionDrag& drag() const { return drag_; }
    SelHandle handle() const { return handle_; }
    const OutlineBox& outline() const { return outline_; }
    bool outlineVisible() const { return outlineVisible_; }
    bool copyEnabled() const { return copyEnabled_; }

    // An elevdump was read: no selection, drag all 0, SelRec hidden, Copy disabled (the window
    // also empties "Select info"). The rectangle keeps its old numbers, which nothing reads.
    void mapLoaded();

    // SelHandle becomes "" (another tool chosen, Select dropped, Copy, a fragment loaded).
    void clearHandle() { handle_ = SelHandle::None; }

    // "Select ALL": the whole map, SelRec over it, shown; a selection exists; Copy enabled.
    // The tool, SelHandle and "Select info" stay as they are.
    void selectAll(const GridBounds& map);

    // A press on the canvas over the map cell (x, y). Only the Select tool's left press acts:
    // without a handle SelRec is hidden (the old rectangle stays in force until the first drag
    // step); the anchor becomes (x, y) in any case.
    void press(ToolKind tool, MouseButtons pressed, int32_t x, int32_t y);

    // A move over the canvas into cell (x, y), possibly outside the map while a button is held.
    // Tries the drag step of a new selection, the handle search and the handle drag, in this
    // order; at most one applies.
    SelectionMove move(ToolKind tool, MouseButtons held, int32_t x, int32_t y,
                       const GridBounds& map);

    // The size change puts a pulled-in rectangle here and SelRec on it; existence and the
    // outline's visibility stay.
    void setRect(const SelectionRect& r);

  private:
    SelectionMove dragStep(int32_t x, int32_t y, const GridBounds& map);
    SelectionMove handleSearch(int32_t x, int32_t y, const GridBounds& map);
    SelectionMove handleDrag(int32_t x, int32_t y, const GridBounds& map);

    SelectionRect rect_{};
    bool exists_ = false;
    SelectionDrag drag_{};
    SelHandle handle_ = SelHandle::None;
    OutlineBox outline_{};
    bool outlineVisible_ = false;
    bool copyEnabled_ = false;
};

} // namespace elev
