#include "clipboard/rotate_flip.h"

#include "clipboard/paste_layer.h"

#include <algorithm>
#include <utility>

namespace elev {

namespace {

bool IsZeroBased(const CellGrid& g) {
    return !g.empty() && g.minX() == 0 && g.minY() == 0;
}

// A zero cell block of the new size, or an empty grid when it would be too large. Throws
// std::bad_alloc when it does not fit in the free memory.
CellGrid NewBlock(int64_t width, int64_t height) {
    if (width * height > kMaxGridCells)
        return {};
    return CellGrid::block(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

// Everything of a cell but its height.
void CopyAttributes(const Cell& from, Cell& to) {
    to.texture = from.texture;
    to.rotation = from.rotation;
    to.hole = from.hole;
}

enum class Move { Turn, FlipVertical, FlipHorizontal };

struct Spot {
    int32_t x, y;
};

// Where the cell (i, j) of a block reaching to (u1, u2) lands; `edge` is 1 for the place of
// its height when the move adds a row or column of edge, 0 otherwise.
template <Move M>
Spot Target(int32_t i, int32_t j, int32_t u1, int32_t u2, int32_t edge) {
    if constexpr (M == Move::Turn)
        return {j, u1 + edge - i};
    else if constexpr (M == Move::FlipVertical)
        return {i, u2 + edge - j};
    else
        return {u1 + edge - i, j};
}

// The block moved: in place, each cell whole at its new place; otherwise its height one row
// or column further out than the rest of it, on a block that much larger.
template <Move M, bool InPlace>
CellGrid Moved(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    const int32_t edge = InPlace ? 0 : 1;
    const Spot far = Target<M>(0, 0, u1, u2, edge);
    const Spot near = Target<M>(u1, u2, u1, u2, 0);
    // The largest x and y any cell reaches.
    const int64_t width = int64_t(std::max(far.x, near.x)) + 1;
    const int64_t height = int64_t(std::max(far.y, near.y)) + 1;
    CellGrid s = NewBlock(width, height);
    if (s.empty())
        return s;
    for (int32_t i = 0; i <= u1; ++i)
        for (int32_t j = 0; j <= u2; ++j) {
            const Cell& c = p.at(i, j);
            const Spot at = Target<M>(i, j, u1, u2, 0);
            Cell& t = s.at(at.x, at.y);
            if constexpr (InPlace) {
                t = c;
            } else {
                const Spot up = Target<M>(i, j, u1, u2, edge);
                s.at(up.x, up.y).height = c.height;
                CopyAttributes(c, t);
            }
            if constexpr (M == Move::Turn)
                t.rotation = TurnedRotation(c.rotation);
        }
    return s;
}

} // namespace

CellGrid RotateBlock(const CellGrid& p) {
    return Moved<Move::Turn, false>(p);
}

CellGrid FlipBlockVertical(const CellGrid& p) {
    return Moved<Move::FlipVertical, false>(p);
}

CellGrid FlipBlockHorizontal(const CellGrid& p) {
    return Moved<Move::FlipHorizontal, false>(p);
}

CellGrid RotateBlockInPlace(const CellGrid& p) {
    return Moved<Move::Turn, true>(p);
}

CellGrid FlipBlockVerticalInPlace(const CellGrid& p) {
    return Moved<Move::FlipVertical, true>(p);
}

CellGrid FlipBlockHorizontalInPlace(const CellGrid& p) {
    return Moved<Move::FlipHorizontal, true>(p);
}

namespace {

bool Apply(PasteLayer& layer, CellGrid (*build)(const CellGrid&)) {
    if (!layer.floating())
        return false;
    CellGrid scratch = build(layer.buffer());
    return layer.takeBlock(std::move(scratch));
}

} // namespace

bool Rotate(PasteLayer& layer) {
    if (!Apply(layer, RotateBlock))
        return false;
    layer.setRotationCount(NextRotationCount(layer.rotationCount()));
    return true;
}

bool FlipVertical(PasteLayer& layer) {
    return Apply(layer, FlipBlockVertical);
}

bool FlipHorizontal(PasteLayer& layer) {
    return Apply(layer, FlipBlockHorizontal);
}

bool RotateInPlace(PasteLayer& layer) {
    if (!Apply(layer, RotateBlockInPlace))
        return false;
    layer.setRotationCount(NextRotationCount(layer.rotationCount()));
    return true;
}

bool FlipVerticalInPlace(PasteLayer& layer) {
    return Apply(layer, FlipBlockVerticalInPlace);
}

bool FlipHorizontalInPlace(PasteLayer& layer) {
    return Apply(layer, FlipBlockHorizontalInPlace);
}

} // namespace elev
