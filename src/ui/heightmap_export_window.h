#pragma once

#include "formats/heightmap_exchange.h"
#include "ui/heightmap_job_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace elev::ui {

// The "Export heightmap" window (Ctrl+E): one layer of the map to a heightmap file, with the
// formats and options of the tool's export, run by the same core on a thread of its own.
// Modal while shown, so that the map does not change under the export; Cancel stops a running
// export and leaves the files as they were, else closes the window.
class HeightmapExportWindow : public HeightmapJobWindow {
    Q_OBJECT
  public:
    explicit HeightmapExportWindow(QWidget* parent);
    ~HeightmapExportWindow() override;

    // The settings key that keeps the window's choices from one run to the next.
    static inline const QString kChoicesKey = QStringLiteral("Heightmap_Export_Choices");

    // The map to export while the window is shown (none: nothing to export).
    void showFor(const CellGrid* map);

    // The options as the controls give them; a problem with them in a sentence.
    std::optional<HeightmapExportOptions> options(std::string& problem) const;
    // Starts the export of the path in the box; false when the options are refused.
    bool startExport();

    QLineEdit* pathBox() const { return path_; }
    QComboBox* layerBox() const { return layer_; }
    QComboBox* formatBox() const { return format_; }
    QLineEdit* rangeBox() const { return range_; }
    QComboBox* byteOrderBox() const { return byteOrder_; }
    QCheckBox* flipXBox() const { return flipX_; }
    QCheckBox* flipYBox() const { return flipY_; }
    QLineEdit* padBox() const { return pad_; }
    QCheckBox* nodataBox() const { return nodata_; }
    QPushButton* exportButton() const { return actionButton(); }

  private:
    void followSuffix();
    // The options that apply to the chosen layer and format are enabled, the others not.
    void enableOptions();
    // Every control off while an export runs; on again after, narrowed by enableOptions.
    void enableControls(bool on);
    void finished();

    const CellGrid* map_ = nullptr;
    QLineEdit* path_;
    QComboBox* layer_;
    QComboBox* format_;
    QLineEdit* range_;
    QComboBox* byteOrder_;
    QCheckBox* flipX_;
    QCheckBox* flipY_;
    QLineEdit* pad_;
    QCheckBox* nodata_;
    QPushButton* browse_;
    HeightmapExportResult result_;
    SaveOutcome saveOutcome_;
    std::string exportedPath_;
};

// The formats in the order the windows offer them, and their names there.
struct HeightmapFormatChoice {
    HeightmapFormat format;
    const char* text;
};
const std::vector<HeightmapFormatChoice>& HeightmapFormatChoices();

} // namespace elev::ui
