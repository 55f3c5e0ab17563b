/*
 * Keeps one rectangular selection of cells and its outline up to date while the pointer draws it,
 * probes its border and drags its edges. A press stores the anchor, and each later move() picks at
 * most one path: dragStep spans the rectangle from the anchor, handleSearch stores the handle
 * under the pointer, handleDrag shifts the edges that handle names. handle_ decides between
 * drawing and resizing, so it has to be found by a move before the left button goes down. rect_
 * and outline_ are separate state: selectAll and setRect rebuild the outline whole, the drags only
 * in part.
 */
#include "clipboard/selection.h"

#include "clipboard/corner_text.h"

namespace elev {

std::string_view SelHandleText(SelHandle h) {
    switch (h) {
    case SelHandle::None:
        return "";
    case SelHandle::N:
        return "n";
    case SelHandle::S:
        return "s";
    case SelHandle::W:
        return "w";
    case SelHandle::E:
        return "e";
    case SelHandle::NW:
        return "nw";
    case SelHandle::NE:
        return "ne";
    case SelHandle::SW:
        return "sw";
    case SelHandle::SE:
        return "se";
    }
    return "";
}

SizingPointer PointerFor(SelHandle h) {
    switch (h) {
    case SelHandle::N:
    case SelHandle::S:
        return SizingPointer::NorthSouth;
    case SelHandle::W:
    case SelHandle::E:
        return SizingPointer::WestEast;
    case SelHandle::NW:
    case SelHandle::SE:
        return SizingPointer::NorthWestSouthEast;
    case SelHandle::NE:
    case SelHandle::SW:
        return SizingPointer::NorthEastSouthWest;
    case SelHandle::None:
        break;
    }
    // None breaks out of the switch and lands here, as would a value outside the enumerators.
    return SizingPointer::SelectToolCursor;
}

OutlineBox OutlineOf(const SelectionRect& r) {
    // The west and north edges lie one past the last cell, so columns 2 to 4 give left 5 and width
    // 4 - 2 + 1 = 3. Widening before the arithmetic keeps maxX + 1 from overflowing at the int32_t
    // limit.
    return {int64_t(r.maxX) + 1, int64_t(r.maxY) + 1, int64_t(r.maxX) - r.minX + 1,
            int64_t(r.maxY) - r.minY + 1};
}

std::string TextForCopy(const SelectionRect& r) {
    return CornerText(r.maxY, r.maxX, r.minY, r.minX);
}

void Selection::mapLoaded() {
    // The rectangle and handle_ are left alone; with exists_ false, move() starts no handle search
    // around the old numbers.
    exists_ = false;
    drag_ = {};
    outlineVisible_ = false;
    copyEnabled_ = false;
}

void Selection::selectAll(const GridBounds& map) {
    rect_ = {map.minX, map.maxX, map.minY, map.maxY};
    outline_ = OutlineOf(rect_);
    exists_ = true;
    outlineVisible_ = true;
    copyEnabled_ = true;
}

void Selection::setRect(const SelectionRect& r) {
    // Nothing is clamped here, so the caller must bring r onto the map first, as undoOrRedo does
    // with PullSelectionOntoMap.
    rect_ = r;
    outline_ = OutlineOf(r);
}

void Selection::press(ToolKind tool, MouseButtons pressed, int32_t x, int32_t y) {
    if (tool != ToolKind::Select || !pressed.onlyLeft())
        return;
    // With a handle set, the press begins a resize of the existing rectangle, so its outline
    // stays. The anchor is stored all the same, but handleDrag does not read it.
    if (handle_ == SelHandle::None)
        outlineVisible_ = false;
    drag_.ax = x;
    drag_.ay = y;
}

SelectionMove Selection::move(ToolKind tool, MouseButtons held, int32_t x, int32_t y,
                              const GridBounds& map) {
    if (tool == ToolKind::Select && held.onlyLeft() && handle_ == SelHandle::None)
        return dragStep(x, y, map);
    // Skipped while onlyLeft() holds, so the handle found before the press governs the whole drag
    // even when the pointer strays from the border.
    if (tool == ToolKind::Select && !held.onlyLeft() && !held.onlyRight() && exists_)
        return handleSearch(x, y, map);
    // The tool is not tested here, so a handle drag ends with clearHandle(), not with the change
    // of tool itself.
    if (held.onlyLeft() && handle_ != SelHandle::None)
        return handleDrag(x, y, map);
    return {};
}

SelectionMove Selection::dragStep(int32_t x, int32_t y, const GridBounds& map) {
    copyEnabled_ = true;
    outlineVisible_ = true;
    const int64_t ax = drag_.ax, ay = drag_.ay;
    // The outline follows the pointer only while it is over the map; a quick exit may leave it
    // short of the edge while the rectangle itself reaches it.
    if (x >= map.minX && x <= map.maxX) {
        // The outline is measured from its west edge, the larger x. With the anchor at 5, a
        // pointer at 3 gives left 6 and width 3, and a pointer at 8 gives left 9 and width 4.
        if (x < ax) {
            outline_.left = ax + 1;
            outline_.width = ax - x + 1;
        } else {
            outline_.left = int64_t(x) + 1;
            outline_.width = x - ax + 1;
        }
    }
    if (y >= map.minY && y <= map.maxY) {
        if (y < ay) {
            outline_.top = ay + 1;
            outline_.height = ay - y + 1;
        } else {
            outline_.top = int64_t(y) + 1;
            outline_.height = y - ay + 1;
        }
    }
    int32_t dx = x, dy = y;
    if (dx > map.maxX)
        dx = map.maxX;
    if (dy > map.maxY)
        dy = map.maxY;
    if (dx < map.minX)
        dx = map.minX;
    if (dy < map.minY)
        dy = map.minY;
    drag_.dx = dx;
    drag_.dy = dy;
    // Sorts the anchor and the clamped cell so that min does not exceed max: anchor 5 and pointer
    // 3 give columns 3 to 5, and equal values give a single column.
    if (drag_.ax >= dx) {
        rect_.minX = dx;
        rect_.maxX = drag_.ax;
    } else {
        rect_.maxX = dx;
        rect_.minX = drag_.ax;
    }
    if (drag_.ay >= dy) {
        rect_.minY = dy;
        rect_.maxY = drag_.ay;
    } else {
        rect_.maxY = dy;
        rect_.minY = drag_.ay;
    }
    exists_ = true;
    return {SelectionMove::Step::DragStep, true, SizingPointer::SelectToolCursor};
}

SelectionMove Selection::handleSearch(int32_t x32, int32_t y32, const GridBounds& map) {
    // Widened so that the tests one cell outside the selection cannot overflow at the int32_t
    // limits.
    const int64_t x = x32, y = y32;
    const int64_t minX = rect_.minX, maxX = rect_.maxX, minY = rect_.minY, maxY = rect_.maxY;
    const bool inRow = minX <= x && x <= maxX;            // over the selection's columns
    const bool inColumn = minY <= y && y <= maxY;         // over the selection's rows
    const bool innerRow = minX + 1 <= x && x <= maxX - 1; // without the two end cells
    const bool innerColumn = minY + 1 <= y && y <= maxY - 1;
    // An edge lying on the map's border has no map cell beyond it, so the selection's own border
    // cells must serve as the handle there.
    const bool atN = maxY == map.maxY, atS = minY == map.minY;
    const bool atW = maxX == map.maxX, atE = minX == map.minX;

    SelHandle h = SelHandle::None;
    // The first match wins. A one-cell selection in the map's north-west corner meets both the NW
    // and the south-east corner test, and gives NW because that comes first.
    if (atN && y == maxY && innerRow) // 1-7: on the selection's own border at the map's edge
        h = SelHandle::N;
    else if (atS && y == minY && innerRow)
        h = SelHandle::S;
    else if (atW && x == maxX && innerColumn)
        h = SelHandle::W;
    else if (atE && x == minX && innerColumn)
        h = SelHandle::E;
    else if (atW && atN && x == maxX && y == maxY)
        h = SelHandle::NW;
    else if (atE && atN && x == minX && y == maxY)
        h = SelHandle::NE;
    else if (atW && atS && x == maxX && y == minY)
        h = SelHandle::SW;
    else if (y == maxY + 1 && inRow) // 8-16: on the ring just outside the selection
        h = SelHandle::N;
    else if (y == minY - 1 && inRow)
        h = SelHandle::S;
    else if (x == maxX + 1 && inColumn)
        h = SelHandle::W;
    else if (x == minX - 1 && inColumn)
        h = SelHandle::E;
    else if (x == maxX + 1 && y == maxY + 1)
        h = SelHandle::NW;
    else if (x == minX - 1 && y == minY - 1)
        h = SelHandle::SE;
    else if (x == minX && y == minY) // the own south-east corner, anywhere on the map
        h = SelHandle::SE;
    else if (x == minX - 1 && y == maxY + 1)
        h = SelHandle::NE;
    else if (x == maxX + 1 && y == minY - 1)
        h = SelHandle::SW;
    // Stored even when it is None, so that moving off the border lets the next left drag draw a
    // new selection.
    handle_ = h;
    return {SelectionMove::Step::HandleSearch, false, PointerFor(h)};
}

SelectionMove Selection::handleDrag(int32_t x32, int32_t y32, const GridBounds& map) {
    const int64_t x = x32, y = y32;
    int64_t minX = rect_.minX, maxX = rect_.maxX, minY = rect_.minY, maxY = rect_.maxY;
    const SelHandle h = handle_;
    const bool north = h == SelHandle::N || h == SelHandle::NW || h == SelHandle::NE;
    const bool south = h == SelHandle::S || h == SelHandle::SE || h == SelHandle::SW;
    const bool west = h == SelHandle::W || h == SelHandle::NW || h == SelHandle::SW;
    const bool east = h == SelHandle::E || h == SelHandle::SE || h == SelHandle::NE;

    // The dragged edge goes one cell inside of where the pointer is, then is held against the
    // opposite edge and the map.
    if (north)
        maxY = y - 1;
    // South and east are the low ends, so one cell inside means adding: a pointer at y 3 gives
    // minY 4, where a north drag at y 9 gives maxY 8.
    if (south)
        minY = y + 1;
    if (west)
        maxX = x - 1;
    if (east)
        minX = x + 1;
    // Only the dragged edge gives way. With minY 3, a north drag to y 1 first gives maxY 0, then
    // 3, which leaves one row.
    if (north && maxY < minY)
        maxY = minY;
    if (south && minY > maxY)
        minY = maxY;
    if (west && maxX < minX)
        maxX = minX;
    if (east && minX > maxX)
        minX = maxX;
    if (north && maxY > map.maxY)
        maxY = map.maxY;
    if (south && minY < map.minY)
        minY = map.minY;
    if (west && maxX > map.maxX)
        maxX = map.maxX;
    if (east && minX < map.minX)
        minX = map.minX;
    rect_ = {static_cast<int32_t>(minX), static_cast<int32_t>(maxX), static_cast<int32_t>(minY),
             static_cast<int32_t>(maxY)};

    // Only the outline's properties that the dragged edges move.
    const OutlineBox full = OutlineOf(rect_);
    if (north)
        outline_.top = full.top;
    if (west)
        outline_.left = full.left;
    // A south drag changes the height but not top, because the box hangs from its north edge;
    // width and left relate the same way for east.
    if (north || south)
        outline_.height = full.height;
    if (west || east)
        outline_.width = full.width;
    return {SelectionMove::Step::HandleDrag, true, SizingPointer::SelectToolCursor};
}

} // namespace elev
