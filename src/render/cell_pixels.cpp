#include "render/cell_pixels.h"

namespace elev {

namespace {

constexpr int32_t kLowest = -32768;
constexpr uint32_t kHeights = 65536;

uint32_t Direct(const Cell& cell, MapMode mode, int32_t zeroLevel) {
    return PackArgb(CellColour(cell, mode, zeroLevel));
}

// Built with CellColour itself, so that the table and the direct path never disagree.
std::vector<uint32_t> Table(MapMode mode, int32_t zeroLevel, bool hole) {
    Cell probe;
    probe.hole = hole;
    if (mode == MapMode::Texture) {
        std::vector<uint32_t> t(hole ? 1 : 256);
        for (size_t i = 0; i < t.size(); ++i) {
            probe.texture = uint8_t(i);
            t[i] = Direct(probe, mode, zeroLevel);
        }
        return t;
    }
    std::vector<uint32_t> t(kHeights);
    for (uint32_t i = 0; i < kHeights; ++i) {
        probe.height = kLowest + int32_t(i);
        t[i] = Direct(probe, mode, zeroLevel);
    }
    return t;
}

} // namespace

void CellPixels::setColouring(MapMode mode, int32_t zeroLevel) {
    if (mode == mode_ && zeroLevel == zeroLevel_)
        return;
    mode_ = mode;
    zeroLevel_ = zeroLevel;
    solid_.clear();
    holes_.clear();
}

uint32_t CellPixels::pixel(const Cell& cell) {
    std::vector<uint32_t>& table = cell.hole ? holes_ : solid_;
    if (mode_ == MapMode::Texture) {
        if (table.empty())
            table = Table(mode_, zeroLevel_, cell.hole);
        return cell.hole ? table[0] : table[cell.texture];
    }
    const uint32_t index = uint32_t(cell.height) - uint32_t(kLowest);
    if (index >= kHeights)
        return Direct(cell, mode_, zeroLevel_);
    if (table.empty())
        table = Table(mode_, zeroLevel_, cell.hole);
    return table[index];
}

} // namespace elev
