#pragma once

#include "model/cell_copy.h"
#include "model/cell_grid.h"

#include <optional>

namespace elev {

// The single level of undo as one whole-map snapshot (UndoGrid) and whether it waits to be
// restored. The editor keeps its undo page by page (PageUndo); this plain form, kept with the
// tests, is the reference that PageUndo's restores are checked against.
//
//   state            | Undo button | entered by                          | left by
//   no snapshot      | disabled    | start-up, reset (read, size change), | save
//                    |             | restore                              |
//   snapshot waiting | enabled     | save                                 | restore, reset;
//                    |             |                                      | save stays here
class UndoSnapshot {
  public:
    // A new map (a read or a size change): the grid is re-created as zero cells with the map's
    // bounds, once, so that save() never allocates; no snapshot waits.
    void reset(const GridBounds& mapBounds);

    // Takes the snapshot: copies every cell of the map into the grid and enables Undo. Draws
    // nothing. The grid has the map's bounds (reset() saw to it); should they ever differ, the
    // grid is re-created with the map's bounds rather than written out of range.
    void save(const CellGrid& map);

    // Undo: copies the grid's cells back into the map over the overlap of the two grids'
    // bounds (columns from the larger lowest x to the smaller highest x, rows likewise); map
    // cells outside the overlap keep their values. Disables Undo; the grid keeps its cells.
    // Returns the restored rectangle (empty when the grids do not overlap); the window then
    // redraws the whole map. When no snapshot waits it does nothing and returns empty, so that
    // a stray Undo cannot write the zero cells of a fresh grid over the map.
    std::optional<GridBounds> restore(CellGrid& map);

    // Whether the Undo button is enabled.
    bool waiting() const { return waiting_; }

    const CellGrid& grid() const { return grid_; }

  private:
    CellGrid grid_;
    bool waiting_ = false;
};

} // namespace elev
