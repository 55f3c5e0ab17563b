#pragma once

#include "model/canvas_box.h"
#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// Growing and shrinking the map by whole pages of 128 cells on each side. The pending bounds
// of the size dialog are a GridBounds: NewMaxY = maxY, NewMaxX = maxX, NewMinX = minX,
// NewMinY = minY (north, west, east, south).

enum class MapSide { North, West, East, South };

inline constexpr int32_t kPageStep = 128;

enum class PageButtonOutcome {
    Changed,        // the pending bound moved by one page
    RefusedMinimum, // "-1 page" on an axis of 128 cells or less: show kMinimumPageMessage
    RefusedMaximum, // "+1 page" past the coordinate range or the largest grid: kMaximumPageMessage
};

// The "+1 page" and "-1 page" buttons of one side. A refused press leaves pending as it was.
PageButtonOutcome AddPage(GridBounds& pending, MapSide side);
PageButtonOutcome RemovePage(GridBounds& pending, MapSide side);

// The dialog's own texts.
inline constexpr std::string_view kSizeDialogCaption = "Change elevdump size";
inline constexpr std::string_view kCurrentSizeLabel = "  Current size";
inline constexpr std::string_view kNewSizeLabel = "  New size";
inline constexpr std::string_view kAddPageCaption = "+1 page";
inline constexpr std::string_view kRemovePageCaption = "-1 page";

// Message texts, shown with the stop icon and OK (the two refusals) or with the question icon,
// Yes and No, No the default (the shrink question).
inline constexpr std::string_view kMinimumPageMessage =
    "This is minimum,\r\n 128 cells(one page) at last.";
inline constexpr std::string_view kMaximumPageMessage =
    "This is maximum,\r\n the map cannot grow by another page.";
// Shown with the stop icon when the map of the new size does not fit in the free memory.
inline constexpr std::string_view kNoMemoryForSizeMessage =
    "The size was not changed: there is not enough free memory for it.";
inline constexpr std::string_view kShrinkQuestion =
    "New size is less then current size,\r\n terrain data will be lost in some pages.";

// Text of a bound's box in the size dialog: "N " + maxY, "W " + maxX, "E " + minX, "S " + minY.
// The same for the current-size boxes (Text_Nc ...) and the new-size boxes (Text_N ...).
std::string SizeBoxText(MapSide side, const GridBounds& bounds);

// What "OK" does with the pending bounds.
enum class SizeOkStep {
    CloseAsCancel,     // pending equals current: close as Cancel, touch nothing
    AskShrinkQuestion, // some pending bound lies inside the current map: ask kShrinkQuestion first
    Apply,             // only growing: apply at once
};
SizeOkStep SizeOkDecision(const GridBounds& current, const GridBounds& pending);

// A map with the new bounds: every cell of the overlap with the old map kept at its
// coordinates, every other cell a zero cell. Nothing when the new bounds are not a valid grid
// (min above max, or more than kMaxGridCells cells).
std::optional<CellGrid> ResizedMap(const CellGrid& map, const GridBounds& newBounds);

// The selection pulled onto the new map: a selection partly or wholly outside ends inside it,
// at least two cells wide on an axis it had to be moved along (one on a one-cell axis).
GridBounds PullSelectionOntoMap(GridBounds selection, const GridBounds& map);

// The paste layer's place in canvas coordinates: it covers columns left - width .. left - 1 and
// rows top - height .. top - 1.
using LayerPlace = CanvasBox;

// The layer moved back so that it overlaps the map by at least one column and one row: the
// one clamp of the layer's place, used by its right-button move and by the size change.
LayerPlace PullLayerOntoMap(LayerPlace layer, const GridBounds& map);

// All of "OK" that concerns the data, in one step: the resized map and the selection and the
// layer pulled onto it. The window then writes the info line, re-creates the undo grid (all
// zero cells, new bounds, Undo disabled), rewrites the paste texts, covers the layer and
// redraws the map. Nothing when the new bounds are not a valid grid.
struct SizeChange {
    CellGrid map;
    GridBounds selection;
    LayerPlace layer;
};
std::optional<SizeChange> ChangeMapSize(const CellGrid& map, const GridBounds& newBounds,
                                        const GridBounds& selection, const LayerPlace& layer);

} // namespace elev
