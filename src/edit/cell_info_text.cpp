#include "edit/cell_info_text.h"

#include "model/number_text.h"

namespace elev {

std::string CellPlaceText(int64_t x, int64_t y) {
    // The magnitudes are written as unsigned numbers so that the most negative value has one.
    const auto magnitude = [](int64_t v) {
        return std::to_string(v >= 0 ? uint64_t(v) : uint64_t(0) - uint64_t(v));
    };
    return (y >= 0 ? " N " : " S ") + magnitude(y) + (x >= 0 ? " - W " : " - E ") + magnitude(x);
}

namespace {

// The fields part shared by the map's and the layer's texts.
std::string FieldsText(const Cell& cell, std::string_view decimalSeparator) {
    return "    H " + FormatHundredths(cell.height, decimalSeparator) + "    T " +
           std::to_string(cell.texture) + "    R " + std::to_string(cell.rotation) + "     " +
           (cell.hole ? "Hole" : "No Hole");
}

} // namespace

std::string MapCellInfoText(int64_t x, int64_t y, const Cell& cell,
                            std::string_view decimalSeparator) {
    return CellPlaceText(x, y) + FieldsText(cell, decimalSeparator);
}

std::string LayerCellInfoText(const Cell& element, std::string_view decimalSeparator) {
    return "          " + FieldsText(element, decimalSeparator);
}

} // namespace elev
