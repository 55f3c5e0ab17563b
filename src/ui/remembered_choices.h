#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace elev::ui {

class SettingsStore;

// The choices made in a window's controls, kept in one value of the settings store, so that
// the window opens in a later run as it was last used: the texts of line edits, the chosen
// rows of combo boxes and the ticks of check boxes, in the order the controls are listed.
// One value for all of them, written once when the choices are used.
class RememberedChoices {
  public:
    RememberedChoices(SettingsStore& store, QString key, std::vector<QWidget*> controls);

    // Puts the stored choices into the controls; nothing when none are stored or they were
    // stored for other controls. A stored row that a combo box does not have is left out.
    void restore() const;
    // Stores the controls' choices as they are now.
    void remember() const;

  private:
    SettingsStore& store_;
    QString key_;
    std::vector<QWidget*> controls_;
};

} // namespace elev::ui
