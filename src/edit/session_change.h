#pragma once

#include "model/grid_bounds.h"
#include "tools/paint_cell.h"
#include "tools/tool_palette.h"

#include <optional>
#include <string>
#include <vector>

namespace elev {

// The enabled state of the commands that depend on the editing state.
struct CommandStates {
    bool mapCommands = false;   // Save, Map and "Change elevdump size": a map is loaded
    bool undo = false;          // Undo
    bool copy = false;          // Copy
    bool layerCommands = false; // Paste, Rotate, V flip, H flip
    bool saveFragment = false;  // "Save copied as fragment"

    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

// What one operation of the editing session changed, for the window to show. Texts are the
// final ones of the operation; a field left empty means "as it was".
struct SessionChange {
    // Map cells to recolour, or all of them.
    std::vector<GridBounds> mapCells;
    bool wholeMap = false;
    // With wholeMap: no cell changed, only the colouring they are shown in (the colouring or
    // the zero level), so a copy of the cells kept elsewhere is still good.
    bool colouringOnly = false;
    // Elements of the paste block to recolour; or the block was replaced (its size may have
    // changed): the layer's picture is drawn anew, placed and covered by PasteRec again.
    std::vector<GridBounds> layerElements;
    bool newLayerPicture = false;
    // The layer is covered by PasteRec again, or hidden and its picture dropped (the commit).
    bool coverLayer = false;
    bool layerEnded = false;
    // SelRec moved, appeared or disappeared.
    bool selectionOutline = false;
    // The new states when any of them changed.
    std::optional<CommandStates> commands;
    // Status texts: "Select info", "Paste info", "Shift info", Label_Rotate.
    std::optional<std::string> selectInfo, pasteInfo, shiftInfo, rotateLabel;
    // The info line of the map's size (Text_Size).
    std::optional<std::string> sizeInfo;
    // The four paint boxes show these texts.
    std::optional<PaintBoxTexts> paintBoxes;
    // The step box, the multiplier's boxes.
    std::optional<std::string> heightStepBox, multiplierZeroBox, multiplierFactorBox;
    // The active tool changed: the window shows the buttons, the pointer and the outlines as
    // this says (the session has already applied the selection handle and the boxes).
    std::vector<ToolChange> toolChanges;
    // A refusal for lack of memory, shown with the stop icon; nothing was changed.
    std::string refusal;
};

} // namespace elev
