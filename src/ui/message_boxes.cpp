/*
 * Shows a modal Qt message box and returns the button that closed it.
 */
#include "ui/message_boxes.h"

namespace elev::ui {

QMessageBox::StandardButton QtMessageBoxes::ask(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    // Without this Qt guesses the format, and text resembling markup could be rendered as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace elev::ui
