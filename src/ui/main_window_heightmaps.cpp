// The "Export heightmap" (Ctrl+E) and "Import heightmap" (Ctrl+I) windows wired in: export
// takes the map shown, and an imported map is shown as a dropped map is.

#include "ui/heightmap_export_window.h"
#include "ui/heightmap_import_window.h"
#include "ui/main_window.h"
#include "ui/settings_store.h"

#include <QKeySequence>
#include <QShortcut>

namespace elev::ui {

void MainWindow::setUpHeightmapWindows() {
    heightmapExport_ = new HeightmapExportWindow(this);
    heightmapImport_ = new HeightmapImportWindow(this);
    heightmapExport_->keepChoicesIn(*settings_);
    heightmapImport_->keepChoicesIn(*settings_);
    heightmapImport_->imported = [this](CellGrid grid, const std::string& fileName) {
        if (!mayGiveUpChanges())
            return false;
        showNewMap(std::move(grid), fileName);
        return true;
    };
    auto* exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(exportKey, &QShortcut::activated, this,
            [this] { heightmapExport_->showFor(map() && !map()->empty() ? map() : nullptr); });
    auto* importKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    connect(importKey, &QShortcut::activated, heightmapImport_,
            &HeightmapImportWindow::showForImport);
}

} // namespace elev::ui
