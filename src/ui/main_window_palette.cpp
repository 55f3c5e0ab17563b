// The tool panel: the nine tool buttons with their pressed pictures, the brush palette, the
// paint boxes with their "*" masks, the height step box, and the pen footprint outlines
// PenRec (on the canvas) and PenRec3 (on the paste layer).

#include "tools/height_step.h"
#include "ui/clickable_picture.h"
#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/number_text.h"
#include "ui/pixel_rect_qt.h"
#include "ui/tool_info.h"

#include <QEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace elev::ui {
namespace {

const QColor kPenOutlineColour(128, 128, 0);

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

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

void MainWindow::buildPalette() {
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
        pressed->onClick = [this, kind] { showChange(session_.clickPressedPicture(kind)); };
        pressedPictures_[size_t(kind)] = pressed;
        connect(button, &QToolButton::clicked, this, [this, kind] { chooseTool(kind); });
    }

    for (size_t k = 0; k < brushBoxes_.size(); ++k) {
        const BrushShape shape = k < 6 ? BrushShape::Square : BrushShape::Disc;
        const uint8_t size = kBrushSizes[k % 6];
        brushBoxes_[k]->onClick = [this, shape, size] { selectBrush(shape, size); };
    }

    // Typing into a box while a tool is active drops the tools that use it; the session keeps
    // the box's text (and its "*" mask) as it now reads. textEdited, not textChanged: the
    // window writes into the boxes itself.
    const std::pair<QLineEdit*, PaintBox> paintBoxes[] = {{paintHeight_, PaintBox::Height},
                                                          {paintTexture_, PaintBox::Texture},
                                                          {paintRotation_, PaintBox::Rotation}};
    for (const auto& [box, which] : paintBoxes) {
        connect(box, &QLineEdit::textEdited, this, [this, which = which](const QString& text) {
            showChange(session_.paintBoxEdited(which, text.toStdString()));
        });
        box->installEventFilter(this);
    }
    connect(heightStepBox_, &QLineEdit::textEdited, this,
            [this] { showChange(session_.heightStepEdited()); });
    heightStepBox_->installEventFilter(this);
    const std::pair<QLineEdit*, MultiplierBox> multiplierBoxes[] = {
        {multiplierZero_, MultiplierBox::Zero}, {multiplierFactor_, MultiplierBox::Factor}};
    for (const auto& [box, which] : multiplierBoxes) {
        connect(box, &QLineEdit::textEdited, this, [this, which = which](const QString& text) {
            showChange(session_.multiplierBoxEdited(which, text.toStdString()));
        });
        box->installEventFilter(this);
    }
    paintHole_->installEventFilter(this);

    canvas_->overlayPainter = [this](QPainter& p, const QRect& exposed) {
        paintCanvasOverlay(p, exposed);
    };
}

// Focus loss commits a paint box or the step box; a click on the Hole box, or Space while it
// has the focus, cycles it; the paste layer shows no tooltip.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == layer_ && event->type() == QEvent::ToolTip)
        return true;
    if (event->type() == QEvent::FocusOut) {
        const auto text = [watched] {
            return static_cast<QLineEdit*>(watched)->text().toStdString();
        };
        if (watched == heightStepBox_)
            showChange(session_.commitHeightStep(text()));
        else if (watched == paintHeight_)
            showChange(session_.commitPaintBox(PaintBox::Height, text()));
        else if (watched == paintTexture_)
            showChange(session_.commitPaintBox(PaintBox::Texture, text()));
        else if (watched == paintRotation_)
            showChange(session_.commitPaintBox(PaintBox::Rotation, text()));
        else if (watched == multiplierZero_)
            showChange(session_.commitMultiplierBox(MultiplierBox::Zero, text()));
        else if (watched == multiplierFactor_)
            showChange(session_.commitMultiplierBox(MultiplierBox::Factor, text()));
    } else if ((event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick) &&
               watched == paintHole_) {
        // A quick second click arrives as a double click; it cycles the box once more.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            showChange(session_.clickHoleBox());
    } else if (event->type() == QEvent::KeyPress && watched == paintHole_) {
        // Reached by Tab, the box answers Space as a click.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            showChange(session_.clickHoleBox());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PaintBoxTexts MainWindow::paintBoxTexts() const {
    return {paintHeight_->text().toStdString(), paintTexture_->text().toStdString(),
            paintRotation_->text().toStdString(), paintHole_->text().toStdString()};
}

void MainWindow::showPaintCell() {
    showChange(session_.showPaintCell());
}

void MainWindow::chooseTool(ToolKind kind) {
    showChange(session_.chooseTool(kind));
}

void MainWindow::dropTool(ToolKind kind) {
    showChange(session_.dropTool(kind));
}

// A pressed tool shows its pressed picture in place of its hidden button.
void MainWindow::showToolPressed(ToolKind kind, bool pressed) {
    QToolButton* button = toolButtons_[size_t(kind)];
    ClickablePicture* picture = pressedPictures_[size_t(kind)];
    if (button == nullptr || picture == nullptr)
        return;
    // The look that shows takes over the focus of the one that hides, so that the focus does
    // not wander into the next box of the panel.
    QWidget* shown = pressed ? static_cast<QWidget*>(picture) : button;
    QWidget* hidden = pressed ? static_cast<QWidget*>(button) : picture;
    shown->setVisible(true);
    if (hidden->hasFocus())
        shown->setFocus();
    hidden->setVisible(false);
}

void MainWindow::selectBrush(BrushShape shape, uint8_t size) {
    session_.selectBrush(shape, size);
    const Brush& lit = toolPalette().highlightedBox();
    for (size_t k = 0; k < brushBoxes_.size(); ++k) {
        const bool on =
            (k < 6) == (lit.shape == BrushShape::Square) && kBrushSizes[k % 6] == lit.size;
        QPalette pal = brushBoxes_[k]->palette();
        pal.setColor(QPalette::Window,
                     QWidget::palette().color(on ? QPalette::Highlight : QPalette::Button));
        brushBoxes_[k]->setPalette(pal);
    }
}

// --- pen outlines ---

QRect MainWindow::canvasOutlinePixels(const OutlineBox& b) const {
    return QRectOf(view_.outlineRect(b.left, b.top, b.width, b.height));
}

QRect MainWindow::layerOutlinePixels(const OutlineBox& b) const {
    return QRectOf(layerGeometry().outlineRect(b.left, b.top, b.width, b.height));
}

namespace {
QRect Outset(const QRect& r) {
    return r.adjusted(-1, -1, 1, 1);
}
} // namespace

void MainWindow::showPenOutline(PointerTarget on, int32_t x, int32_t y) {
    const auto outline = ShowPenOutline(activeTool(), brush(), grabHandShown_, on, x, y);
    if (!outline)
        return;
    hidePenOutlines();
    penOutline_ = outline;
    const OutlineBox box{outline->left, outline->top, outline->width, outline->height};
    if (on == PointerTarget::Canvas)
        canvas_->update(Outset(canvasOutlinePixels(box)));
    else
        layer_->update(Outset(layerOutlinePixels(box)));
}

void MainWindow::hidePenOutlines() {
    if (!penOutline_)
        return;
    const OutlineBox box{penOutline_->left, penOutline_->top, penOutline_->width,
                         penOutline_->height};
    if (penOutline_->on == PointerTarget::Canvas)
        canvas_->update(Outset(canvasOutlinePixels(box)));
    else
        layer_->update(Outset(layerOutlinePixels(box)));
    penOutline_.reset();
}

// SelRec and PenRec over the map's cells.
void MainWindow::paintCanvasOverlay(QPainter& p, const QRect&) {
    if (selection().outlineVisible())
        DottedBox(p, canvasOutlinePixels(selection().outline()), QColor(0, 128, 0), false);
    if (penOutline_ && penOutline_->on == PointerTarget::Canvas) {
        const OutlineBox box{penOutline_->left, penOutline_->top, penOutline_->width,
                             penOutline_->height};
        DottedBox(p, canvasOutlinePixels(box), kPenOutlineColour, penOutline_->ellipse);
    }
}

// PasteRec and PenRec3 over the layer's elements.
void MainWindow::paintLayerOverlay(QPainter& p, const QRect&) {
    if (pasteRecShown_)
        DottedBox(p, layer_->rect(), QColor(128, 0, 0), false);
    if (penOutline_ && penOutline_->on == PointerTarget::Layer) {
        const OutlineBox box{penOutline_->left, penOutline_->top, penOutline_->width,
                             penOutline_->height};
        DottedBox(p, layerOutlinePixels(box), kPenOutlineColour, penOutline_->ellipse);
    }
}

} // namespace elev::ui
