#pragma once

#include "formats/heightmap_import.h"
#include "ui/heightmap_job_window.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace elev::ui {

// The "Import heightmap" window (Ctrl+I): a map made from a heightmap and, when given, the
// texture, rotation and hole pictures, with the options of the tool's import, run by the same
// core on a thread of its own. Empty boxes leave the choice to the sidecar beside the file or
// to the file itself. The new map goes to `imported`, which shows it as a dropped map is
// shown; Cancel stops a running import and changes nothing.
class HeightmapImportWindow : public HeightmapJobWindow {
    Q_OBJECT
  public:
    explicit HeightmapImportWindow(QWidget* parent);
    ~HeightmapImportWindow() override;

    // The settings key that keeps the window's choices from one run to the next.
    static inline const QString kChoicesKey = QStringLiteral("Heightmap_Import_Choices");

    // Shows the new map: now, once the unsaved changes are saved, or not (they were kept).
    enum class Taken { Now, AfterSave, No };
    std::function<Taken(CellGrid map, const std::string& fileName)> imported;

    void showForImport();
    // The request as the controls give it; a problem with them in a sentence.
    std::optional<HeightmapImportRequest> request(std::string& problem) const;
    bool startImport();

    QLineEdit* heightsBox() const { return heights_; }
    QLineEdit* textureBox() const { return layers_[0]; }
    QLineEdit* rotationBox() const { return layers_[1]; }
    QLineEdit* holeBox() const { return layers_[2]; }
    QLineEdit* sizeBox() const { return size_; }
    QLineEdit* westBox() const { return west_; }
    QLineEdit* northBox() const { return north_; }
    QLineEdit* rangeBox() const { return range_; }
    QComboBox* byteOrderBox() const { return byteOrder_; }
    QComboBox* rawFormatBox() const { return rawFormat_; }
    QCheckBox* flipXBox() const { return flipX_; }
    QCheckBox* flipYBox() const { return flipY_; }
    QCheckBox* clampBox() const { return clamp_; }
    QPushButton* importButton() const { return actionButton(); }

  private:
    void finished();
    void enableInput(bool on);

    QLineEdit* heights_;
    QLineEdit* layers_[3];
    QLineEdit* size_;
    QLineEdit* west_;
    QLineEdit* north_;
    QLineEdit* range_;
    QComboBox* byteOrder_;
    QComboBox* rawFormat_;
    QCheckBox* flipX_;
    QCheckBox* flipY_;
    QCheckBox* clamp_;
    std::vector<QPushButton*> browse_;
    HeightmapImportOutcome outcome_;
    std::string fileName_;
};

} // namespace elev::ui
