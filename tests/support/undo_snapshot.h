#pragma once

#include "model/cell_copy.h"
#include "model/cell_grid.h"

#include <optional>

namespace elev {

// One level of undo kept as a snapshot of the whole map (the grid) and whether it waits to be
// restored: the plain form of the editor's page-by-page undo (PageUndo), kept with the tests as
// the reference PageUndo's restores are checked against, and timed beside it in the benches.
//
//   state            | waiting() | entered by                  | left by
//   no snapshot      | false     | construction, reset, restore | save
//   snapshot waiting | true      | save                         | restore, reset; save stays
class UndoSnapshot {
  public:
    // A new map (a read or a size change): the grid is re-created as zero cells with the map's
    // bounds, once, so that save() never allocates; no snapshot waits.
    void reset(const GridBounds& mapBounds);

    // Takes the snapshot: copies every cell of the map into the grid; a snapshot then waits. The
    // grid has the map's bounds (reset() saw to it); should they ever differ, the
    // grid is re-created with the map's bounds rather than written out of range.
    void save(const CellGrid& map);

    // Copies the grid's cells back into the map over the overlap of the two grids' bounds; map
    // cells outside the overlap keep their values. No snapshot waits afterwards; the grid keeps
    // its cells. Returns the restored rectangle (empty when the grids do not overlap). When no
    // snapshot waits it does nothing and returns empty, so that a stray restore cannot write the
    // zero cells of a fresh grid over the map.
    std::optional<GridBounds> restore(CellGrid& map);

    // Whether a snapshot waits to be restored.
    bool waiting() const { return waiting_; }

    const CellGrid& grid() const { return grid_; }

  private:
    CellGrid grid_;
    bool waiting_ = false;
};

} // namespace elev
