#pragma once

#include "render/cell_colour.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace elev::ui {

class SettingsStore;

// MapDialog, the Map dialog: chooses the colouring mode and the zero level. Modeless, fixed
// size, hidden rather than destroyed. The mode follows the selected option at all times;
// the zero level only changes when the settings are applied.
class MapDialog : public QDialog {
    Q_OBJECT
  public:
    MapDialog(SettingsStore& settings, QWidget* parent);

    // Recolours the map (and the paste layer) with the given zero level; set by the main window.
    std::function<void(int32_t zeroLevel)> applyColouring;

    MapMode mapMode() const;
    // The chosen option changed (before any Apply): it governs the cells drawn from now on.
    std::function<void(MapMode)> modeChosen;

    // The "Map" button: remembers the current state for Cancel and shows the dialog.
    void open();
    // The three stored options, read in order until a value is missing or not a boolean.
    void restoreColouring();

    void applyMapSettings();
    void okClicked();
    void cancelClicked();

    QRadioButton* optionHeight() const { return height_; }
    QRadioButton* optionHeight2() const { return height2_; }
    QRadioButton* optionTexture() const { return texture_; }
    QScrollBar* zeroScroll() const { return scroll_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    struct State {
        bool height = false;
        bool height2 = true;
        bool texture = false;
        int scroll = 0;
        friend bool operator==(const State&, const State&) = default;
    };
    State current() const;
    void remember() { remembered_ = current(); }

    SettingsStore& settings_;
    QRadioButton* texture_;
    QRadioButton* height_;
    QRadioButton* height2_;
    QScrollBar* scroll_;
    QLineEdit* zeroText_;
    State remembered_;
};

} // namespace elev::ui
