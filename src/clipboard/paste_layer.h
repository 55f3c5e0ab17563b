#pragma once

#include "clipboard/selection.h"
#include "model/cell_grid.h"
#include "model/mouse_buttons.h"
#include "model/pixel_rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// The paste layer's state: which of its commands are enabled and whether it is shown.
//   NoLayer       start-up, after the commit, after an elevdump is read: hidden; Paste, Rotate,
//                 V flip, H flip and "Save copied as fragment" disabled.
//   FromCopy      shown; all five enabled.
//   FromFragment  shown; the four enabled, "Save copied as fragment" as it was.
enum class LayerState : uint8_t { NoLayer, FromCopy, FromFragment };

using CanvasPoint = CellPoint;

struct ElementPos {
    int32_t i = 0, j = 0;
    friend bool operator==(const ElementPos&, const ElementPos&) = default;
};

// What a press on the layer did, for the window to apply in this order: the tools' left press
// on element (i, j) (PenStroke and the tools), then, when grabbed, "Shift info" =
// TextForShift, the grab-hand pointer and both footprint outlines hidden; then "Cell info" =
// the layer element's text (whatever the button).
struct LayerPress {
    bool overElement = false; // false: the rest of the event is ignored
    ElementPos element{};
    bool grabbed = false; // exactly the right button
    friend bool operator==(const LayerPress&, const LayerPress&) = default;
};

// What a move over the layer did. When ignored, nothing at all happens. Otherwise, when
// overElement: the tools' move and the footprint outline on element (i, j), then "Cell info".
// When dragged: the grab-hand pointer, then "Shift info" = TextForShift, "Paste info" =
// TextForPaste, PasteRec over the layer, both outlines hidden, and the layer shown at
// geometry() (moved only when positionChanged).
struct LayerMove {
    bool ignored = false; // inside the element of the last handled move
    bool overElement = false;
    ElementPos element{};
    bool dragged = false; // exactly the right button
    bool positionChanged = false;
    friend bool operator==(const LayerMove&, const LayerMove&) = default;
};

// The floating paste layer: the PasteBuffer (a zero-based block, element (i, j) with i growing
// west and j north, (0, 0) its south-east cell), its place on the canvas (left edge L and top
// edge T in canvas coordinates), PasteOrigin, PasteIsFragment, RotationCount, LastPasteCell and
// the grab point of a right-button move.
//
// The layer covers the canvas columns L - W .. L - 1 and rows T - H .. T - 1; element (i, j) lies
// over cell (L - W + i, T - H + j). Its own coordinates run from u = W at its left edge to 0 at
// its right edge and from v = H at its top to 0 at its bottom; element (i, j) is the unit square
// between i and i + 1, j and j + 1.
class PasteLayer {
  public:
    // At start-up the buffer holds 2 x 2 zero cells and no layer floats.
    PasteLayer() : buffer_(CellGrid::block(2, 2)) {}

    const CellGrid& buffer() const { return buffer_; }
    // For the tools that change elements while the block floats (DrawLayerCell each one).
    CellGrid& buffer() { return buffer_; }
    int32_t u1() const { return buffer_.maxX(); }
    int32_t u2() const { return buffer_.maxY(); }
    int64_t width() const { return buffer_.width(); }
    int64_t height() const { return buffer_.height(); }
    int64_t left() const { return left_; }
    int64_t top() const { return top_; }
    // L, T, W, H in canvas coordinates; PasteRec covers the layer.
    OutlineBox geometry() const { return {left_, top_, width(), height()}; }
    // The map cells under the layer (which may hang over the map's edges).
    GridBounds cellsCovered() const;

    LayerState state() const { return state_; }
    bool floating() const { return state_ != LayerState::NoLayer; }
    // Paste (Command7), Rotate, V flip and H flip.
    bool commandsEnabled() const { return floating(); }
    // "Save copied as fragment".
    bool saveFragmentEnabled() const { return saveFragmentEnabled_; }

    CanvasPoint origin() const { return origin_; }  // PasteOrigin
    bool isFragment() const { return isFragment_; } // PasteIsFragment
    int16_t rotationCount() const { return rotationCount_; }
    void setRotationCount(int16_t n) { rotationCount_ = n; }
    ElementPos lastCell() const { return lastCell_; } // LastPasteCell
    CanvasPoint grabPoint() const { return grab_; }   // PressPoint of the layer's right press

    // Copy: the selected cells become the buffer ((i, j) = map(SelMinX + i, SelMinY + j)), the
    // layer is placed over the selection (L = SelMaxX + 1, T = SelMaxY + 1), PasteOrigin = (L, T),
    // RotationCount 0, PasteIsFragment false, all layer commands enabled. The map, the undo
    // snapshot and the selection are untouched. Returns false, changing nothing, when the
    // rectangle does not lie inside the map (no map loaded, for instance).
    bool copyFrom(const CellGrid& map, const SelectionRect& sel);

    // A fragment was loaded: its block becomes the buffer, placed with its left and top edges at
    // (left, top) (see PlaceFragment). PasteIsFragment true; RotationCount and "Save copied as
    // fragment" keep their state. Returns false, changing nothing, for an empty or
    // non-zero-based block.
    bool loadFragment(CellGrid&& block, int64_t left, int64_t top);

    // A block built from the buffer (rotated, flipped, smoothed) replaces it: the scratch block
    // becomes the buffer, bounds included; the left and top edges stay, so the north-west
    // corner stays on its cell. The window redraws the layer (DrawLayer) and covers it with
    // PasteRec. Returns false, changing nothing, for an empty or non-zero-based block.
    bool takeBlock(CellGrid&& scratch);

    // A press at (u, v) in layer coordinates. The right button takes the grab point
    // (each coordinate rounded, halves to even).
    LayerPress press(double u, double v, MouseButtons pressed);

    // A move at (u, v) in layer coordinates (also outside the layer while the right button is
    // held). With the right button the layer follows the pointer in whole cells: L += i - gx,
    // T += j - gy, then clamped so that it overlaps the map by at least one column and row.
    LayerMove move(double u, double v, MouseButtons held, const GridBounds& map);

    // CommitPaste: writes every element that lies over the map into it (all four fields, holes
    // set and cleared), then ends the layer: RotationCount 0, all its commands disabled. The
    // caller takes the undo snapshot first and, afterwards, hides and clears the layer and
    // redraws the returned map cells (nothing when no element lay over the map). The buffer
    // survives. Does nothing when no layer floats.
    std::optional<GridBounds> commit(CellGrid& map);

    // The user dropped the block: the layer ends as by the commit, without writing.
    void drop() { mapLoaded(); }

    // An elevdump was read: the layer ends as by the commit, without writing. The window also
    // empties "Select info", "Paste info" and "Shift info".
    void mapLoaded();

    // The move's clamps, for a change of the map's size: the layer overlaps the new map again.
    void pullOntoMap(const GridBounds& map);
    // The layer's left and top edges set to a place the size change has already pulled onto
    // the new map (SizeChange::layer).
    void placeAt(int64_t left, int64_t top);

  private:
    void clampOnto(const GridBounds& map);

    CellGrid buffer_;
    int64_t left_ = 0, top_ = 0;
    LayerState state_ = LayerState::NoLayer;
    bool saveFragmentEnabled_ = false;
    CanvasPoint origin_{};
    bool isFragment_ = false;
    int16_t rotationCount_ = 0;
    ElementPos lastCell_{};
    CanvasPoint grab_{};
};

// Shown with the stop icon when the selected block or its picture does not fit in the free
// memory; nothing is copied and a floating layer stays as it was.
inline constexpr std::string_view kNoMemoryForCopyMessage =
    "The block was not copied: there is not enough free memory for it.";

// The text of "Paste info": the layer's north-west and south-east corner cells (rows T - 1 and
// T - H, columns L - 1 and L - W).
std::string TextForPaste(const PasteLayer& layer);

// The text of "Shift info": empty for a fragment, else the shift from PasteOrigin, "N 3  E 2"
// style.
std::string TextForShift(const PasteLayer& layer);

// The pointer's layer coordinates for pixel (px, py) counted from the layer's top-left corner:
// the pixel's centre, u = W - (px + 1/2) / Z and v = H - (py + 1/2) / Z.
std::pair<double, double> LayerPointOfPixel(const PasteLayer& layer, double px, double py,
                                            int zoom);

// Where a loaded fragment's layer goes: its left edge floor(MaxX - (Wv/2 - Lc)/Z) and top edge
// floor(MaxY - (Hv/2 - Tc)/Z), where Wv, Hv are the viewport's size and Lc, Tc the canvas's
// position in it, in pixels; then held to the map (left at most MaxX, eastmost column beyond
// MinX, top at most MaxY, southmost row beyond MinY). For a map one cell wide or high, those
// rules would put the layer beside the map, so the move's clamps are applied last to keep it
// overlapping.
CanvasPoint PlaceFragment(double viewportWidth, double viewportHeight, double canvasLeft,
                          double canvasTop, int zoom, const GridBounds& map, int64_t blockWidth,
                          int64_t blockHeight);

} // namespace elev
