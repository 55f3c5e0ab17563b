// The "Export heightmap" (Ctrl+E) and "Import heightmap" (Ctrl+I) windows wired in: export
// takes the map shown, and an imported map is shown as a dropped map is. Each window is built
// the first time it is opened.

#include "ui/heightmap_export_window.h"
#include "ui/heightmap_import_window.h"
#include "ui/main_window.h"
#include "ui/settings_store.h"

#include <QKeySequence>
#include <QShortcut>

namespace elev::ui {

// Only the keys are made at the start: the windows, which many runs never open, are built
// when first wanted.
void MainWindow::setUpHeightmapWindows() {
    auto* exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(exportKey, &QShortcut::activated, this,
            [this] { heightmapExport()->showFor(map() && !map()->empty() ? map() : nullptr); });
    auto* importKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    connect(importKey, &QShortcut::activated, this, [this] { heightmapImport()->showForImport(); });
}

HeightmapExportWindow* MainWindow::heightmapExport() {
    if (!heightmapExport_) {
        heightmapExport_ = new HeightmapExportWindow(this);
        heightmapExport_->keepChoicesIn(*settings_);
    }
    return heightmapExport_;
}

HeightmapImportWindow* MainWindow::heightmapImport() {
    if (heightmapImport_)
        return heightmapImport_;
    heightmapImport_ = new HeightmapImportWindow(this);
    heightmapImport_->keepChoicesIn(*settings_);
    heightmapImport_->imported = [this](CellGrid grid, const std::string& fileName) {
        // Held in a shared grid: the question may keep it until the old map is saved.
        auto map = std::make_shared<CellGrid>(std::move(grid));
        switch (replaceMap([this, map, fileName] {
            showReplacement([&] { showNewMap(std::move(*map), fileName); });
        })) {
        case Replacement::Now:
            return HeightmapImportWindow::Taken::Now;
        case Replacement::AfterSave:
            return HeightmapImportWindow::Taken::AfterSave;
        case Replacement::Kept:
            break;
        }
        return HeightmapImportWindow::Taken::No;
    };
    return heightmapImport_;
}

} // namespace elev::ui
