#pragma once

#include "formats/heightmap_exchange.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace elev::ui {

class HeightmapJob;
class RememberedChoices;
class SettingsStore;

// The "Export heightmap" window (Ctrl+E): one layer of the map to a heightmap file, with the
// formats and options of the tool's export, run by the same core on a thread of its own.
// Modal while shown, so that the map does not change under the export; Cancel stops a running
// export and leaves the files as they were, else closes the window.
class HeightmapExportWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HeightmapExportWindow(QWidget* parent);
    ~HeightmapExportWindow() override;

    // The settings key that keeps the window's choices from one run to the next.
    static inline const QString kChoicesKey = QStringLiteral("Heightmap_Export_Choices");
    // The choices are kept in `store`: those of the last run are put into the controls now,
    // and the window's choices are stored each time they are used.
    void keepChoicesIn(SettingsStore& store);

    // The map to export while the window is shown (none: nothing to export).
    void showFor(const CellGrid* map);

    // The options as the controls give them; a problem with them in a sentence.
    std::optional<HeightmapExportOptions> options(std::string& problem) const;
    // Starts the export of the path in the box; false when the options are refused.
    bool startExport();
    bool running() const;
    // Waits for a running export to end (the tests' way of letting it finish).
    void waitForExport();

    QLineEdit* pathBox() const { return path_; }
    QComboBox* layerBox() const { return layer_; }
    QComboBox* formatBox() const { return format_; }
    QLineEdit* rangeBox() const { return range_; }
    QComboBox* byteOrderBox() const { return byteOrder_; }
    QCheckBox* flipXBox() const { return flipX_; }
    QCheckBox* flipYBox() const { return flipY_; }
    QLineEdit* padBox() const { return pad_; }
    QCheckBox* nodataBox() const { return nodata_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return bar_; }
    QLabel* statusLabel() const { return status_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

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
    QPushButton* export_;
    QPushButton* cancel_;
    QProgressBar* bar_;
    QLabel* status_;
    HeightmapJob* job_;
    std::unique_ptr<RememberedChoices> choices_;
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
