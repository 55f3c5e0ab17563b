// The tool panel: the nine tool buttons with their pressed pictures, the brush palette, the
// paint boxes with their "*" masks, the height step box, and the pen footprint outlines
// PenRec (on the canvas) and PenRec3 (on the paste layer).

#include "tools/height_step.h"
#include "ui/clickable_picture.h"
#include "ui/form1.h"
#include "ui/icons.h"
#include "ui/map_canvas.h"
#include "ui/number_text.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace elev::ui {
namespace {

const QColor kPenOutlineColour(128, 128, 0);

std::string Separator() {
    return DecimalSeparator().toStdString();
}

// The length is passed explicitly because a string_view need not end in a zero byte.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Draws a dotted frame that stays one pixel wide whatever the painter's scale. With a one-pixel
// pen QPainter covers one pixel more than the width and height it is given, so the box is shrunk
// first: a box of 16 pixels from 0 becomes 0, 0, 15, 15 and covers pixels 0 to 15. Without that
// the right and bottom edges would fall outside the box, and PasteRec, which frames the whole
// layer, would lose them.
void DottedBox(QPainter& p, const QRect& r, QColor colour, bool ellipse) {
    QPen pen(colour, 1, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRect inner = r.adjusted(0, 0, -1, -1);
    if (ellipse)
        p.drawEllipse(inner);
    else
        p.drawRect(inner);
}

} // namespace

// The tool buttons must already exist under their object names and have their final geometry,
// since each pressed picture copies its button's place once, here. Both arrays are indexed by the
// ToolKind value, which showToolPressed relies on.
void Form1::buildPalette() {
    for (ToolKind kind : kAllTools) {
        const ToolInfo& info = InfoOf(kind);
        auto* button = findChild<QToolButton*>(Q(info.button));
        toolButtons_[size_t(kind)] = button;
        // The pressed look lies under the button and shows when the button is hidden.
        auto* pressed = new ClickablePicture(this);
        pressed->setObjectName(Q(info.pressedPicture));
        pressed->setGeometry(button->geometry());
        pressed->setPixmap(PressedPicture(kind));
        if (info.pressedHasTooltip)
            pressed->setToolTip(Q(info.tooltip));
        pressed->setAccessibleName(Q(info.tooltip));
        pressed->setAccessibleDescription(QStringLiteral("Active; click to switch it off"));
        pressed->hide();
        pressed->onClick = [this, kind] { applyToolChange(palette_.clickPressedPicture(kind)); };
        pressedPictures_[size_t(kind)] = pressed;
        connect(button, &QToolButton::clicked, this, [this, kind] { ChooseTool(kind); });
    }

    for (size_t k = 0; k < brushBoxes_.size(); ++k) {
        // The first six boxes are squares and the rest discs, and the sizes repeat in each group:
        // box 8 is a disc of kBrushSizes[2]. SelectBrush uses the same split to find the box to
        // light, so both must change together.
        const BrushShape shape = k < 6 ? BrushShape::Square : BrushShape::Disc;
        const uint8_t size = kBrushSizes[k % 6];
        brushBoxes_[k]->onClick = [this, shape, size] { SelectBrush(shape, size); };
    }

    // Typing into a box while a tool is active drops the tools that use it. textEdited, not
    // textChanged: ChooseTool and ShowPaintCell write into the boxes themselves.
    for (QLineEdit* box : {paintHeight_, paintTexture_, paintRotation_}) {
        connect(box, &QLineEdit::textEdited, this,
                [this] { applyToolChange(palette_.paintBoxEdited()); });
        box->installEventFilter(this);
    }
    connect(heightStepBox_, &QLineEdit::textEdited, this,
            [this] { applyToolChange(palette_.heightStepEdited()); });
    heightStepBox_->installEventFilter(this);
    for (QLineEdit* box : {multiplierZero_, multiplierFactor_}) {
        connect(box, &QLineEdit::textEdited, this,
                [this] { applyToolChange(palette_.multiplierBoxEdited()); });
        box->installEventFilter(this);
    }
    // The Hole box has no textEdited connection like the others; its value changes through the
    // clicks that eventFilter catches.
    paintHole_->installEventFilter(this);

    canvas_->overlayPainter = [this](QPainter& p, const QRect& exposed) {
        paintCanvasOverlay(p, exposed);
    };
}

// Focus loss commits a paint box or the step box; a click on the Hole box cycles it; the
// paste layer shows no tooltip.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == layer_ && event->type() == QEvent::ToolTip)
        return true;
    if (event->type() == QEvent::FocusOut) {
        if (watched == heightStepBox_) {
            heightStepBox_->setText(QString::fromStdString(CommitHeightStepBox(
                heightStepBox_->text().toStdString(), heightStep_, Separator())));
        } else if (watched == paintHeight_ || watched == paintTexture_ ||
                   watched == paintRotation_) {
            // The comparison above has shown that the watched object is one of the QLineEdit
            // members, so the static cast holds.
            commitPaintBox(static_cast<QLineEdit*>(watched));
        } else if (watched == multiplierZero_ || watched == multiplierFactor_) {
            commitMultiplierBox(static_cast<QLineEdit*>(watched));
        }
    } else if ((event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick) &&
               watched == paintHole_) {
        // A quick second click arrives as a double click; it cycles the box once more.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            clickHoleBox();
    }
    // Focus and mouse events go on to the base class after the work above, so the boxes still
    // handle them in their own way. Returning true there would keep, for example, the focus loss
    // from the box itself.
    return QWidget::eventFilter(watched, event);
}

// Any box other than the height and texture boxes is taken as the rotation box, so a caller must
// pass one of these three. The box then shows the text that the commit returns, not necessarily
// what was typed.
void Form1::commitPaintBox(QLineEdit* box) {
    const std::string text = box->text().toStdString();
    const std::string sep = Separator();
    std::string shown;
    if (box == paintHeight_)
        shown = CommitHeightBox(text, paintCell_, sep);
    else if (box == paintTexture_)
        shown = CommitTextureBox(text, paintCell_, sep);
    else
        shown = CommitRotationBox(text, paintCell_, sep);
    box->setText(QString::fromStdString(shown));
}

void Form1::clickHoleBox() {
    paintHole_->setText(
        QString::fromStdString(CycleHoleBox(paintHole_->text().toStdString(), paintCell_)));
}

// The pencil and the fill build their mask from these texts at the moment they act, so what the
// boxes show then decides which parts are masked.
PaintBoxTexts Form1::paintBoxTexts() const {
    return {paintHeight_->text().toStdString(), paintTexture_->text().toStdString(),
            paintRotation_->text().toStdString(), paintHole_->text().toStdString()};
}

// Writes the texts alone and leaves paintCell_ as it is. The pipette's preview in toolMove depends
// on this: it shows the cell under the pointer without picking it.
void Form1::showPaintBoxTexts(const PaintBoxTexts& boxes) {
    paintHeight_->setText(QString::fromStdString(boxes.height));
    paintTexture_->setText(QString::fromStdString(boxes.texture));
    paintRotation_->setText(QString::fromStdString(boxes.rotation));
    paintHole_->setText(QString::fromStdString(boxes.hole));
}

// Sets the cell and its texts together; the texts are not derived from the cell here, so the
// caller must pass a matching pair.
void Form1::setPaintCell(const PaintCell& paint, const PaintBoxTexts& boxes) {
    paintCell_ = paint;
    showPaintBoxTexts(boxes);
}

void Form1::ShowPaintCell() {
    PaintBoxTexts boxes = paintBoxTexts();
    // The namespace is needed because the member of the same name hides the free function. The
    // present texts go in along with the cell, and the result is written back to the boxes.
    elev::ShowPaintCell(paintCell_, boxes, Separator());
    showPaintBoxTexts(boxes);
}

void Form1::showHeightStep() {
    heightStepBox_->setText(QString::fromStdString(HeightStepText(heightStep_, Separator())));
}

void Form1::ChooseTool(ToolKind kind) {
    applyToolChange(palette_.chooseTool(kind));
}

void Form1::DropTool(ToolKind kind) {
    applyToolChange(palette_.dropTool(kind));
}

// The side effects of a change of the active tool, in the palette's order.
void Form1::applyToolChange(const ToolChange& c) {
    if (c.released != ToolKind::None)
        showToolPressed(c.released, false);
    if (c.hidePenOutlines)
        hidePenOutlines();
    if (c.clearSelHandle)
        selection_.clearHandle();
    if (c.clearPasteAndShiftTexts) {
        pasteInfo_->clear();
        shiftInfo_->clear();
    }
    // A cursorTool of None means the plain arrow, not that the pointer stays as it is; setCursor
    // decides that.
    if (c.setCursor)
        setViewportCursor(c.cursorTool == ToolKind::None ? QCursor(Qt::ArrowCursor)
                                                         : ToolCursor(c.cursorTool));
    if (c.pressed != ToolKind::None)
        showToolPressed(c.pressed, true);
    switch (c.refresh) {
    case BoxRefresh::PaintBoxes:
        ShowPaintCell();
        break;
    case BoxRefresh::HeightStepBox:
        showHeightStep();
        break;
    case BoxRefresh::MultiplierBoxes:
        showMultiplierBoxes();
        break;
    case BoxRefresh::None:
        break;
    }
    // Independent of the refresh above, so the paint boxes can be brought up to date even when
    // another group of boxes was refreshed.
    if (c.showPaintCell)
        ShowPaintCell();
}

// A pressed tool shows its pressed picture in place of its hidden button.
void Form1::showToolPressed(ToolKind kind, bool pressed) {
    // The kind is used as an index at once, so None has to be filtered out beforehand, as
    // applyToolChange does.
    QToolButton* button = toolButtons_[size_t(kind)];
    ClickablePicture* picture = pressedPictures_[size_t(kind)];
    if (button == nullptr || picture == nullptr)
        return;
    // The look that shows takes over the focus of the one that hides, so that the focus does
    // not wander into the next box of the panel.
    QWidget* shown = pressed ? static_cast<QWidget*>(picture) : button;
    QWidget* hidden = pressed ? static_cast<QWidget*>(button) : picture;
    // The order matters: a widget must be visible to take the focus at once, and hiding the
    // focused one first would make Qt pass the focus on by itself.
    shown->setVisible(true);
    if (hidden->hasFocus())
        shown->setFocus();
    hidden->setVisible(false);
}

void Form1::SelectBrush(BrushShape shape, uint8_t size) {
    palette_.selectBrush(shape, size);
    // The lit box is asked of the palette rather than taken from the arguments, so the display
    // follows what the palette holds.
    const Brush& lit = palette_.highlightedBox();
    for (size_t k = 0; k < brushBoxes_.size(); ++k) {
        // Both the shape group and the size must match. For a disc of kBrushSizes[2], box 2 has
        // the size but lies among the squares, so only box 8 lights up.
        const bool on =
            (k < 6) == (lit.shape == BrushShape::Square) && kBrushSizes[k % 6] == lit.size;
        QPalette pal = brushBoxes_[k]->palette();
        pal.setColor(QPalette::Window,
                     QWidget::palette().color(on ? QPalette::Highlight : QPalette::Button));
        brushBoxes_[k]->setPalette(pal);
    }
}

// --- pen outlines ---

QRect Form1::canvasOutlinePixels(const OutlineBox& b) const {
    const int64_t z = view_.zoom;
    // Map x and y grow to the left and upwards while pixels grow to the right and down, so the
    // offset is counted back from the far edge, maxX + 1. With maxX 100, zoom 4 and left 98 the
    // box starts at pixel (101 - 98) * 4 = 12. The sum is done in 64 bits because maxX + 1 could
    // overflow 32.
    return QRect(int((int64_t(view_.bounds.maxX) + 1 - b.left) * z),
                 int((int64_t(view_.bounds.maxY) + 1 - b.top) * z), int(b.width * z),
                 int(b.height * z));
}

QRect Form1::layerOutlinePixels(const OutlineBox& b) const {
    const int64_t z = view_.zoom;
    // Counted back from the layer's width and height, which already are its far edges, so there is
    // no + 1: in a layer 10 elements wide at zoom 4, left 7 gives pixel 12.
    return QRect(int((pasteLayer_.width() - b.left) * z), int((pasteLayer_.height() - b.top) * z),
                 int(b.width * z), int(b.height * z));
}

namespace {
QRect Outset(const QRect& r) {
    return r.adjusted(-1, -1, 1, 1);
}
} // namespace

void Form1::showPenOutline(PointerTarget on, int32_t x, int32_t y) {
    const auto outline =
        ShowPenOutline(palette_.active(), palette_.brush(), grabHandShown_, on, x, y);
    // Without a new outline the one already shown stays; removing it is left to hidePenOutlines.
    if (!outline)
        return;
    // The old outline goes first, because hidePenOutlines repaints the area of penOutline_ and
    // then clears it. Storing the new one earlier would lose it and leave the old one on the
    // screen. The single member also means that canvas and layer never show a pen outline at the
    // same time.
    hidePenOutlines();
    penOutline_ = outline;
    const OutlineBox box{outline->left, outline->top, outline->width, outline->height};
    if (on == PointerTarget::Canvas)
        canvas_->update(Outset(canvasOutlinePixels(box)));
    else
        layer_->update(Outset(layerOutlinePixels(box)));
}

void Form1::hidePenOutlines() {
    if (!penOutline_)
        return;
    const OutlineBox box{penOutline_->left, penOutline_->top, penOutline_->width,
                         penOutline_->height};
    if (penOutline_->on == PointerTarget::Canvas)
        canvas_->update(Outset(canvasOutlinePixels(box)));
    else
        layer_->update(Outset(layerOutlinePixels(box)));
    // Cleared only after the repaint was requested, since the area is worked out from it. The
    // update merely queues a paint, which by then finds no outline to draw.
    penOutline_.reset();
}

// SelRec and PenRec over the map's cells.
void Form1::paintCanvasOverlay(QPainter& p, const QRect&) {
    // The boxes are already in zoomed widget pixels, so the painter must not be scaled again. The
    // pen outline is drawn second and lies over SelRec where they cross.
    if (selection_.outlineVisible())
        DottedBox(p, canvasOutlinePixels(selection_.outline()), QColor(0, 128, 0), false);
    if (penOutline_ && penOutline_->on == PointerTarget::Canvas) {
        const OutlineBox box{penOutline_->left, penOutline_->top, penOutline_->width,
                             penOutline_->height};
        DottedBox(p, canvasOutlinePixels(box), kPenOutlineColour, penOutline_->ellipse);
    }
}

// PasteRec and PenRec3 over the layer's elements.
void Form1::paintLayerOverlay(QPainter& p, const QRect&) {
    // PasteRec takes the widget's own rectangle, so it follows the size that placeLayer gives the
    // layer and needs no conversion from elements.
    if (pasteRecShown_)
        DottedBox(p, layer_->rect(), QColor(128, 0, 0), false);
    if (penOutline_ && penOutline_->on == PointerTarget::Layer) {
        const OutlineBox box{penOutline_->left, penOutline_->top, penOutline_->width,
                             penOutline_->height};
        DottedBox(p, layerOutlinePixels(box), kPenOutlineColour, penOutline_->ellipse);
    }
}

} // namespace elev::ui
