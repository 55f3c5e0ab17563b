// The Select tool on the canvas: a new selection by dragging, the sixteen handles with their
// sizing pointers, the handle drags, "Select ALL", the outline SelRec and "Select info".

#include "ui/form1.h"
#include "ui/icons.h"
#include "ui/map_canvas.h"

#include <QLineEdit>
#include <QToolButton>

namespace elev::ui {
namespace {

QCursor SizingCursor(SizingPointer p) {
    switch (p) {
    case SizingPointer::NorthSouth:
        return QCursor(Qt::SizeVerCursor);
    case SizingPointer::WestEast:
        return QCursor(Qt::SizeHorCursor);
    case SizingPointer::NorthWestSouthEast:
        return QCursor(Qt::SizeFDiagCursor);
    case SizingPointer::NorthEastSouthWest:
        return QCursor(Qt::SizeBDiagCursor);
    case SizingPointer::SelectToolCursor:
        break;
    }
    return ToolCursor(ToolKind::Select);
}

} // namespace

// Ignored until a map is loaded: there is nothing to select.
void Form1::selectAll() {
    if (!mapGrid_)
        return;
    selection_.selectAll(mapGrid_->bounds());
    showSelRec();
}

void Form1::selectionPressed(const CellPoint& cell, MouseButtons pressed) {
    const bool wasShown = selection_.outlineVisible();
    selection_.press(palette_.active(), pressed, int32_t(cell.x), int32_t(cell.y));
    if (wasShown != selection_.outlineVisible())
        canvas_->update();
}

void Form1::selectionMoved(const CellPoint& cell, MouseButtons held) {
    if (!mapGrid_)
        return;
    // Cells far off the map (a fast drag out of a huge canvas) are held to the 32-bit range.
    const auto clamp32 = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const SelectionMove m =
        selection_.move(palette_.active(), held, clamp32(cell.x), clamp32(cell.y), view_.bounds);
    switch (m.step) {
    case SelectionMove::Step::None:
        return;
    case SelectionMove::Step::HandleSearch:
        setViewportCursor(SizingCursor(m.pointer));
        return;
    case SelectionMove::Step::DragStep:
    case SelectionMove::Step::HandleDrag:
        if (m.textChanged)
            TEXT_FOR_COPY();
        showSelRec();
        return;
    }
}

// SelRec at the selection's outline, and Copy enabled once a selection exists.
void Form1::showSelRec() {
    copyButton_->setEnabled(selection_.copyEnabled());
    canvas_->update();
}

void Form1::TEXT_FOR_COPY() {
    copyInfo_->setText(QString::fromStdString(TextForCopy(selection_.rect())));
}

} // namespace elev::ui
