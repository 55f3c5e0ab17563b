#include "ui/quiet_focus_box.h"

#include <QStyleOptionFrame>

namespace elev::ui {

QuietFocusBox::QuietFocusBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
}

void QuietFocusBox::initStyleOption(QStyleOptionFrame* option) const {
    QLineEdit::initStyleOption(option);
    option->state &= ~QStyle::State_HasFocus;
}

void QuietFocusBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect(); // Tab selects a box's text; this one keeps its look
}

} // namespace elev::ui
