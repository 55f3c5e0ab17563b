/*
 * Turns the typed X and Y of a cell or a page into the map cell to go to, or into a message saying
 * why there is none. Both texts must parse before the kind matters. A cell is then looked up
 * directly, while a page is cut down to its overlap with the map and stands for the middle of that
 * part. The messages for a missing target name the range that the map does cover.
 */
#include "ui/cell_target.h"

#include "model/page.h"

#include <algorithm>

namespace elev::ui {
namespace {

// Spaces around the number are accepted; empty text, a fraction such as 1.5 or a value beyond 64
// bits gives nothing, which the caller reports as not being a whole number.
std::optional<int64_t> WholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return int64_t(v);
}

QString Range(int64_t from, int64_t to) {
    return QString::number(from) + QStringLiteral(" to ") + QString::number(to);
}

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

CellTarget FindCellTarget(TargetKind kind, const QString& xText, const QString& yText,
                          const GridBounds& map) {
    const auto x = WholeNumber(xText), y = WholeNumber(yText);
    const QString what = kind == TargetKind::Cell ? QStringLiteral("cell") : QStringLiteral("page");
    if (!x || !y)
        return {std::nullopt, QStringLiteral("The %1's X and Y must be whole numbers.").arg(what)};
    const QString named = QStringLiteral("%1 %2, %3").arg(what).arg(*x).arg(*y);
    if (kind == TargetKind::Cell) {
        if (map.contains(*x, *y))
            return {CellPoint{*x, *y}, {}};
        return {std::nullopt, QStringLiteral("There is no ") + named +
                                  QStringLiteral(" on the map.") + kLineEnd +
                                  QStringLiteral("The map's cells run in X from ") +
                                  Range(map.minX, map.maxX) + QStringLiteral(" and in Y from ") +
                                  Range(map.minY, map.maxY) + QStringLiteral(".")};
    }
    // The part of the page that lies on the map, and its middle cell. Page numbers far beyond
    // any map are off it; the limit keeps the cell arithmetic inside 64 bits.
    constexpr int64_t kFarPage = int64_t(1) << 40;
    // Both signs are limited, and both coordinates have to pass before either is converted to
    // cells.
    const auto nearEnough = [](int64_t page) { return page > -kFarPage && page < kFarPage; };
    if (nearEnough(*x) && nearEnough(*y)) {
        // The page's first and last cells are clamped to the map, so a page that is only partly on
        // the map still yields a cell that exists.
        const int64_t x0 = std::max<int64_t>(CellOfPage(*x, 0), map.minX);
        const int64_t x1 = std::min<int64_t>(CellOfPage(*x, kPageSide - 1), map.maxX);
        const int64_t y0 = std::max<int64_t>(CellOfPage(*y, 0), map.minY);
        const int64_t y1 = std::min<int64_t>(CellOfPage(*y, kPageSide - 1), map.maxY);
        // A page off the map leaves a start greater than its end on some axis. Otherwise the
        // middle rounds down: an overlap from 10 to 15 gives 10 + 5 / 2 = 12.
        if (x0 <= x1 && y0 <= y1)
            return {CellPoint{x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2}, {}};
    }
    // Reached both by page numbers past the limit and by pages that miss the map, so the two get
    // the same message.
    return {std::nullopt, QStringLiteral("There is no ") + named + QStringLiteral(" on the map.") +
                              kLineEnd + QStringLiteral("The map's pages run in X from ") +
                              Range(PageOf(map.minX), PageOf(map.maxX)) +
                              QStringLiteral(" and in Y from ") +
                              Range(PageOf(map.minY), PageOf(map.maxY)) + QStringLiteral(".")};
}

} // namespace elev::ui
