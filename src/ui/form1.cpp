/*
 * Passes the parent to the base class and sets the caption.
 */
#include "ui/form1.h"

namespace elev::ui {

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Kvor elevdump(3.6) editor.");
}

} // namespace elev::ui
