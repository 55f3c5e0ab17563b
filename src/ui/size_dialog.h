#pragma once

#include "model/grid_bounds.h"
#include "model/map_size_change.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace elev::ui {

class MessageBoxes;

// SizeDialog, the "Change elevdump size" dialog: modeless, fixed size, hidden rather than
// destroyed. It shows the map's current bounds and the pending ones that the eight page
// buttons change; "OK" hands the pending bounds to the main window, "Cancel" and the close box
// forget them. Laid out like a compass around a green rectangle that stands for the map.
class SizeDialog : public QDialog {
    Q_OBJECT
  public:
    SizeDialog(MessageBoxes& boxes, QWidget* parent);

    // Re-creates the map with the given bounds; set by the main window. Returns false when
    // nothing changed.
    std::function<bool(const GridBounds& newBounds)> applySize;

    // The current bounds become `current`, the pending bounds follow them, and every box is
    // rewritten (opening the dialog, Cancel, after OK and after every read).
    void showBounds(const GridBounds& current);
    // Command_ElevSize: showBounds, then show the dialog.
    void open(const GridBounds& current);

    const GridBounds& currentBounds() const { return current_; }
    const GridBounds& pendingBounds() const { return pending_; }

    void pageClicked(MapSide side, bool add);
    void okClicked();
    void cancelClicked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void writePendingBox(MapSide side);

    MessageBoxes& boxes_;
    GridBounds current_{};
    GridBounds pending_{};
    QLineEdit* currentBox_[4] = {};
    QLineEdit* pendingBox_[4] = {};
};

} // namespace elev::ui
