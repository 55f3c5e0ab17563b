#pragma once

#include <QDialog>

class QTableWidget;

namespace elev::ui {

// The small window F1 opens: every key and mouse action of the editor and what it does.
// Modeless; hidden rather than destroyed.
class ShortcutsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ShortcutsWindow(QWidget* parent);
    QTableWidget* table() const { return table_; }

  private:
    QTableWidget* table_;
};

} // namespace elev::ui
