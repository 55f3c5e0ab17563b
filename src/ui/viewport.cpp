/*
 * Frames an inner client widget and turns raw events into callbacks for background mouse moves,
 * whole wheel notches and dropped files. The client's events are seen through an event filter,
 * while drags and drops reach the frame itself. Wheel turns from the client and from other callers
 * of takeWheel share one remainder, so partial turns add up wherever they are made.
 */
#include "ui/viewport.h"

#include "ui/file_drop.h"
#include "ui/map_canvas.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace elev::ui {

namespace {
const QString kHint = QStringLiteral("Drag'n'Drop Elevdump here");
const QPoint kHintCorner(170, 220);
} // namespace

Viewport::Viewport(QWidget* parent) : QFrame(parent), client_(new QWidget(this)) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client_);
    client_->setObjectName(QStringLiteral("Picture1_area"));
    client_->setAutoFillBackground(true);
    // Without tracking, moves would arrive only while a button is held.
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
}

QSize Viewport::clientSize() const {
    // The frame less its border: 404 by 304 with the 2 pixel line gives 400 by 300. The layout has
    // no margins, so this is the space the client fills.
    return contentsRect().size();
}

void Viewport::setHintVisible(bool visible) {
    hintVisible_ = visible;
    client_->update();
}

bool Viewport::eventFilter(QObject* watched, QEvent* event) {
    if (watched != client_)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        if (hintVisible_) {
            QPainter p(client_);
            p.setPen(client_->palette().color(QPalette::WindowText));
            const QFontMetrics fm(client_->font());
            // the text's top-left corner at the hint position: shift by the font's ascent
            p.drawText(kHintCorner + QPoint(0, fm.ascent()), kHint);
        }
        // The client still gets the event, but a plain QWidget paints nothing of its own there, so
        // the hint stays.
        return false;
    case QEvent::MouseMove:
        if (onBackgroundMove)
            onBackgroundMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        takeWheel(EventPixel(wheel->position()), wheel->angleDelta().y());
        wheel->accept();
        // The event ends here, so that one turn is not counted twice.
        return true;
    }
    default:
        return false;
    }
}

void Viewport::takeWheel(QPoint clientPixel, int angleDelta) {
    wheelRemainder_ += angleDelta;
    // Qt reports 120 for one notch, and fine wheels send less. Three turns of 50 give 0, 0 and
    // then 1 notch with 30 left over; -150 gives -1 and leaves -30, as the division rounds towards
    // zero.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0 && onWheelNotches)
        onWheelNotches(clientPixel, notches);
}

void Viewport::dragEnterEvent(QDragEnterEvent* event) {
    AnswerFileDrag(event);
}
void Viewport::dragMoveEvent(QDragMoveEvent* event) {
    AnswerFileDrag(event);
}

void Viewport::dropEvent(QDropEvent* event) {
    TakeFileDrop(event, onFilesDropped);
}

} // namespace elev::ui
