#pragma once

#include "model/cell_grid.h"

#include <cstdint>
#include <optional>
#include <string>

namespace elev {

class PasteLayer;

// Turning and mirroring the floating block. The heights are samples at the cells' corners, so
// each height lands one row further north (Rotate, V flip) or one column further west (H flip)
// than the cell's other attributes, and the block grows by one row or column every time:
//
//   operation | new upper bounds | height of P(i, j) to | texture, hole, rotation of P(i, j) to
//   Rotate    | U2, U1 + 1       | S(j, U1 + 1 - i)     | S(j, U1 - i), rotation + 1 (3 -> 0)
//   V flip    | U1, U2 + 1       | S(i, U2 + 1 - j)     | S(i, U2 - j)
//   H flip    | U1 + 1, U2       | S(U1 + 1 - i, j)     | S(U1 - i, j)
//
// Elements no rule writes keep the zero cell's values. Rotate is a counter-clockwise quarter
// turn on the screen (north becomes west).

// The new block, built as the scratch grid; empty when the block is not zero-based or the
// grown block would exceed the largest grid the editor allocates. Throws std::bad_alloc when
// the new block does not fit in the free memory.
CellGrid RotateBlock(const CellGrid& block);
CellGrid FlipBlockVertical(const CellGrid& block);
CellGrid FlipBlockHorizontal(const CellGrid& block);

// The same turns in place: every field moves with its cell, the height too, so that the
// block keeps its cells and no row or column of zero heights is added. Four quarter turns or
// two flips give the block back exactly (texture rotations 0 .. 3):
//
//   operation | new upper bounds | P(i, j) to
//   Rotate    | U2, U1           | S(j, U1 - i), rotation + 1 (3 -> 0)
//   V flip    | U1, U2           | S(i, U2 - j)
//   H flip    | U1, U2           | S(U1 - i, j)
CellGrid RotateBlockInPlace(const CellGrid& block);
CellGrid FlipBlockVerticalInPlace(const CellGrid& block);
CellGrid FlipBlockHorizontalInPlace(const CellGrid& block);

// A cell's texture rotation after a quarter turn: 0 -> 1 -> 2 -> 3 -> 0; values above 3 (only
// from fragment files) grow by one without wrapping, 4 -> 5, and 255 becomes 0.
constexpr uint8_t TurnedRotation(uint8_t r) {
    return r == 3 ? 0 : static_cast<uint8_t>(r + 1);
}

// RotationCount after one more Rotate: 0 .. 3, 4 becoming 0.
constexpr int16_t NextRotationCount(int16_t n) {
    return static_cast<int16_t>(n + 1 >= 4 ? 0 : n + 1);
}

// The text of Label_Rotate.
inline std::string RotationLabel(int16_t n) {
    return std::to_string(n);
}

// The three buttons on the floating layer: each builds the new block and hands it to
// PasteLayer::takeBlock (the layer keeps its left and top edges). Rotate also counts the
// quarter turn. The window then redraws the layer, covers it with PasteRec and, for Rotate,
// shows RotationLabel. Return false and change nothing when no layer floats or the block cannot
// grow any more; throw std::bad_alloc and change nothing when the new block does not fit in
// the free memory.
bool Rotate(PasteLayer& layer);
bool FlipVertical(PasteLayer& layer);
bool FlipHorizontal(PasteLayer& layer);
// The same with the turns in place.
bool RotateInPlace(PasteLayer& layer);
bool FlipVerticalInPlace(PasteLayer& layer);
bool FlipHorizontalInPlace(PasteLayer& layer);

} // namespace elev
