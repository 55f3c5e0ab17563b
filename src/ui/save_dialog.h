#pragma once

#include "formats/text_file.h"

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace elev::ui {

class MessageBoxes;
class SettingsStore;

// SaveDialog, the Save dialog: modeless, fixed size, hidden rather than destroyed.
// "Save Elevdump" asks the main window for the map's elevdump text, which is made piece by
// piece while it is written, so that a big map's text never exists whole; "Save copied as
// fragment" asks for the copied block's fragment text. Both hand it to save().
class SaveDialog : public QDialog {
    Q_OBJECT
  public:
    SaveDialog(MessageBoxes& boxes, SettingsStore& settings, QWidget* parent);

    // The text that "Save Elevdump" writes, set by the main window: empty when there is no
    // map, or none that the format can hold.
    std::function<TextPieces()> elevdumpPieces;
    // The text that "Save copied as fragment" writes.
    std::function<std::string()> fragmentText;
    // Told the path after "Save Elevdump" wrote the map.
    std::function<void(const QString& path)> elevdumpSaved;
    // Asked before either button writes: false leaves the file alone and the dialog open.
    // `map` tells the map's save from the fragment's.
    std::function<bool(const QString& path, bool map)> mayWriteOver;
    // Told when the dialog was closed: by Cancel, its close box or the end of a save.
    std::function<void()> hidden;

    // Writes outputText to the path in Text_Save, reports a failure, stores the folder after
    // a success. Returns true when the file was written.
    bool save(const std::string& outputText);
    bool save(const TextPieces& pieces);

    // The start-up path: the stored folder followed by "x_elevdump.txt", or the home folder's
    // x_elevdump.txt on a first run.
    void restoreSavePath();

    QPushButton* saveButton() const { return saveElevdump_; }
    QPushButton* saveFragmentButton() const { return saveFragment_; }
    QLineEdit* pathBox() const { return path_; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void saveElevdumpClicked();
    void saveFragmentClicked();
    bool buildText(const std::function<std::string()>& build, std::string& outputText);

    MessageBoxes& boxes_;
    SettingsStore& settings_;
    QPushButton* saveElevdump_;
    QPushButton* saveFragment_;
    QLineEdit* path_;
    QPushButton* cancel_;
};

} // namespace elev::ui
