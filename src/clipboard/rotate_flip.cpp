#include "clipboard/rotate_flip.h"

#include "clipboard/paste_layer.h"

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

} // namespace

CellGrid RotateBlock(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    CellGrid s = NewBlock(int64_t(u2) + 1, int64_t(u1) + 2);
    if (s.empty())
        return s;
    for (int32_t i = 0; i <= u1; ++i)
        for (int32_t j = 0; j <= u2; ++j) {
            const Cell& c = p.at(i, j);
            s.at(j, u1 + 1 - i).height = c.height;
            Cell& t = s.at(j, u1 - i);
            CopyAttributes(c, t);
            t.rotation = TurnedRotation(c.rotation);
        }
    return s;
}

CellGrid FlipBlockVertical(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    CellGrid s = NewBlock(int64_t(u1) + 1, int64_t(u2) + 2);
    if (s.empty())
        return s;
    for (int32_t i = 0; i <= u1; ++i)
        for (int32_t j = 0; j <= u2; ++j) {
            const Cell& c = p.at(i, j);
            s.at(i, u2 + 1 - j).height = c.height;
            CopyAttributes(c, s.at(i, u2 - j));
        }
    return s;
}

CellGrid FlipBlockHorizontal(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    CellGrid s = NewBlock(int64_t(u1) + 2, int64_t(u2) + 1);
    if (s.empty())
        return s;
    for (int32_t i = 0; i <= u1; ++i)
        for (int32_t j = 0; j <= u2; ++j) {
            const Cell& c = p.at(i, j);
            s.at(u1 + 1 - i, j).height = c.height;
            CopyAttributes(c, s.at(u1 - i, j));
        }
    return s;
}

CellGrid RotateBlockInPlace(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    CellGrid s = NewBlock(int64_t(u2) + 1, int64_t(u1) + 1);
    for (int32_t i = 0; i <= u1; ++i)
        for (int32_t j = 0; j <= u2; ++j) {
            Cell& t = s.at(j, u1 - i);
            t = p.at(i, j);
            t.rotation = TurnedRotation(t.rotation);
        }
    return s;
}

CellGrid FlipBlockVerticalInPlace(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    CellGrid s = NewBlock(int64_t(u1) + 1, int64_t(u2) + 1);
    for (int32_t j = 0; j <= u2; ++j)
        for (int32_t i = 0; i <= u1; ++i)
            s.at(i, u2 - j) = p.at(i, j);
    return s;
}

CellGrid FlipBlockHorizontalInPlace(const CellGrid& p) {
    if (!IsZeroBased(p))
        return {};
    const int32_t u1 = p.maxX(), u2 = p.maxY();
    CellGrid s = NewBlock(int64_t(u1) + 1, int64_t(u2) + 1);
    for (int32_t j = 0; j <= u2; ++j)
        for (int32_t i = 0; i <= u1; ++i)
            s.at(u1 - i, j) = p.at(i, j);
    return s;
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
