/*
 * Looks up packed pixels in two tables, one for solid cells and one for holes. setColouring
 * empties both when the colouring changes, and table fills one when it is asked for, so an empty
 * vector means not built yet. Because that filling writes to the object, both tables must be built
 * before threads share it.
 */
#include "render/cell_pixels.h"

namespace elev {

namespace {

uint32_t Direct(const Cell& cell, MapMode mode, int32_t zeroLevel) {
    return PackArgb(CellColour(cell, mode, zeroLevel));
}

// Built with CellColour itself, so that the table and the direct path never disagree.
std::vector<uint32_t> Table(MapMode mode, int32_t zeroLevel, bool hole) {
    Cell probe;
    probe.hole = hole;
    if (mode == MapMode::Texture) {
        // All 256 texture numbers get an entry, so pixel can index without a check; those past the
        // palette hold black.
        std::vector<uint32_t> t(hole ? 1 : 256);
        for (size_t i = 0; i < t.size(); ++i) {
            probe.texture = uint8_t(i);
            t[i] = Direct(probe, mode, zeroLevel);
        }
        return t;
    }
    std::vector<uint32_t> t(CellPixels::kTableHeights);
    for (uint32_t i = 0; i < CellPixels::kTableHeights; ++i) {
        probe.height = CellPixels::kLowestTableHeight + int32_t(i);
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

const std::vector<uint32_t>& CellPixels::table(bool hole) {
    std::vector<uint32_t>& t = hole ? holes_ : solid_;
    if (t.empty())
        t = Table(mode_, zeroLevel_, hole);
    return t;
}

uint32_t CellPixels::pixel(const Cell& cell) {
    if (mode_ == MapMode::Texture) {
        const std::vector<uint32_t>& t = table(cell.hole);
        return cell.hole ? t[0] : t[cell.texture];
    }
    // The unsigned subtraction wraps, so one comparison rejects both sides: -32768 gives 0, while
    // -32769 gives 4294967295.
    const uint32_t index = uint32_t(cell.height) - uint32_t(kLowestTableHeight);
    if (index >= kTableHeights)
        return Direct(cell, mode_, zeroLevel_);
    return table(cell.hole)[index];
}

} // namespace elev
