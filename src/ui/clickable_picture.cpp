/*
 * Turns a left press or a plain Space into a call of onClick. Other input, or any input while
 * onClick is empty, goes on to QLabel.
 */
#include "ui/clickable_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace elev::ui {

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick) {
        event->accept();
        onClick();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickablePicture::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && onClick) {
        event->accept();
        onClick();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace elev::ui
