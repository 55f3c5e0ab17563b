#include "ui/clickable_picture.h"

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

} // namespace elev::ui
