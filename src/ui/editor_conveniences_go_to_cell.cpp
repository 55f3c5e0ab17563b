// Go to cell (Ctrl+G): a cell or a page typed in a dialog is brought to the view's middle.

#include "model/cell_grid.h"
#include "ui/editor_conveniences.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/main_window.h"

namespace elev::ui {

void EditorConveniences::setUpGoToCell() {
    goToCell_->mapBounds = [this]() -> std::optional<GridBounds> {
        if (!window_.map())
            return std::nullopt;
        return window_.map()->bounds();
    };
    goToCell_->centreOn = [this](CellPoint cell) { window_.centreViewOn(cell); };
}

void EditorConveniences::openGoToCell() {
    if (window_.map())
        goToCell_->showForTyping();
}

} // namespace elev::ui
