/*
 * Turns two typed numbers into the cell to centre the view on, or into a message saying why there
 * is none. Both texts must pass WholeNumber before the map is consulted. A cell is then simply
 * tested against the bounds, while a page is cut down to its part on the map and the middle of
 * that is taken. Each result carries either a cell or a refusal, not both.
 */
#include "edit/cell_target.h"

#include "model/page.h"

#include <algorithm>
#include <charconv>

namespace elev {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::optional<int64_t> WholeNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so one plus is removed here. "+-5" keeps its plus
    // and is therefore rejected.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int64_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing characters, as in "12a", where parsing stops after 12.
    // Numbers too large for 64 bits come back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::string Range(int64_t from, int64_t to) {
    return std::to_string(from) + " to " + std::to_string(to);
}

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

CellTarget FindCellTarget(TargetKind kind, std::string_view xText, std::string_view yText,
                          const GridBounds& map) {
    const auto x = WholeNumber(xText), y = WholeNumber(yText);
    const std::string what = kind == TargetKind::Cell ? "cell" : "page";
    if (!x || !y)
        return {std::nullopt, "The " + what + "'s X and Y must be whole numbers."};
    const std::string named = what + " " + std::to_string(*x) + ", " + std::to_string(*y);
    if (kind == TargetKind::Cell) {
        if (map.contains(*x, *y))
            return {CellPoint{*x, *y}, {}};
        return {std::nullopt, "There is no " + named + " on the map." + std::string(kLineEnd) +
                                  "The map's cells run in X from " + Range(map.minX, map.maxX) +
                                  " and in Y from " + Range(map.minY, map.maxY) + "."};
    }
    // The part of the page that lies on the map, and its middle cell. Page numbers far beyond
    // any map are off it; the limit keeps the cell arithmetic inside 64 bits.
    constexpr int64_t kFarPage = int64_t(1) << 40;
    const auto nearEnough = [](int64_t page) { return page > -kFarPage && page < kFarPage; };
    if (nearEnough(*x) && nearEnough(*y)) {
        const int64_t x0 = std::max<int64_t>(CellOfPage(*x, 0), map.minX);
        const int64_t x1 = std::min<int64_t>(CellOfPage(*x, kPageSide - 1), map.maxX);
        const int64_t y0 = std::max<int64_t>(CellOfPage(*y, 0), map.minY);
        const int64_t y1 = std::min<int64_t>(CellOfPage(*y, kPageSide - 1), map.maxY);
        // An empty overlap on either axis means the page is off the map. Otherwise the halving
        // rounds towards the low end: 10 to 13 gives 10 + 3 / 2 = 11.
        if (x0 <= x1 && y0 <= y1)
            return {CellPoint{x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2}, {}};
    }
    return {std::nullopt, "There is no " + named + " on the map." + std::string(kLineEnd) +
                              "The map's pages run in X from " +
                              Range(PageOf(map.minX), PageOf(map.maxX)) + " and in Y from " +
                              Range(PageOf(map.minY), PageOf(map.maxY)) + "."};
}

} // namespace elev
