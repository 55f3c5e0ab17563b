#pragma once

#include "model/grid_bounds.h"
#include "render/canvas_geometry.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace elev::ui {

class MessageBoxes;

// The Go to cell dialog: a cell's X and Y, or a page's two numbers. "Go" centres the view on
// the cell and hides the dialog; a cell off the map is refused with a message and the dialog
// stays, with the view unchanged. Modeless, like the editor's other dialogs.
class GoToCellDialog : public QDialog {
    Q_OBJECT
  public:
    GoToCellDialog(MessageBoxes& boxes, QWidget* parent);

    // The map's bounds now (none while no map is loaded), and what centring does.
    std::function<std::optional<GridBounds>()> mapBounds;
    std::function<void(CellPoint)> centreOn;

    // Shown with the X box focused and its text selected, ready for typing.
    void showForTyping();
    void go();

    QLineEdit* xBox() const { return x_; }
    QLineEdit* yBox() const { return y_; }
    QRadioButton* cellOption() const { return cell_; }
    QRadioButton* pageOption() const { return page_; }

  private:
    MessageBoxes& boxes_;
    QRadioButton* cell_;
    QRadioButton* page_;
    QLineEdit* x_;
    QLineEdit* y_;
    QPushButton* go_;
    QPushButton* cancel_;
};

} // namespace elev::ui
