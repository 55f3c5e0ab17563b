// The session's answers shown: the map cells and layer elements it names are recoloured, the
// status texts and boxes it names rewritten, the commands enabled as it says.

#include "ui/editor_conveniences.h"
#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/save_dialog.h"
#include "ui/terrain_view_link.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace elev::ui {
namespace {

// Applies a SessionChange, the session's description of what an operation altered, to the window.
// showChange stops at a refusal; otherwise it updates the map, then the paste layer, then texts,
// tools and commands, and last the journal and the unsaved mark. Optional fields that are empty
// leave their widgets as they are, which SetText does for the line edits. The helpers below it
// each show one part of the change.
void SetText(QLineEdit* box, const std::optional<std::string>& text) {
    if (text)
        box->setText(QString::fromStdString(*text));
}

} // namespace

void MainWindow::showChange(const SessionChange& c) {
    // A refusal is shown by itself: the rest of the change is ignored and the journal is not told.
    if (!c.refusal.empty()) {
        boxes_->critical(this, kEditorTitle,
                         QString::fromUtf8(c.refusal.data(), qsizetype(c.refusal.size())));
        return;
    }
    // The bounds are renewed before anything is drawn or placed, because both the map and the
    // layer are positioned through view_.
    if (c.sizeInfo && map())
        view_.bounds = map()->bounds();
    // Taken before the drawing, so that the comparison below tells whether the canvas got another
    // picture meanwhile.
    const uint64_t pictures = canvas_->pictureGeneration();
    if (c.wholeMap && map())
        redrawMap();
    else
        for (const GridBounds& cells : c.mapCells)
            drawCells(cells);
    if (conveniences_)
        conveniences_->showMapChange(c, canvas_->pictureGeneration() != pictures);
    if (view3d_)
        view3d_->showMapChange(c);
    // The old layer is taken down before a new picture is considered, so a change carrying both
    // flags ends with the new layer shown.
    if (c.layerEnded) {
        hideLayer();
        layer_->picture() = QImage();
    }
    if (c.newLayerPicture) {
        drawLayer();
        layer_->show();
    } else {
        for (const GridBounds& elements : c.layerElements)
            drawLayerCells(elements);
    }
    // Must follow hideLayer, which clears the pasteRecShown_ flag that coverLayer sets.
    if (c.coverLayer)
        coverLayer();
    if (c.sizeInfo)
        placeLayer();
    if (c.selectionOutline)
        canvas_->update();
    SetText(copyInfo_, c.selectInfo);
    SetText(pasteInfo_, c.pasteInfo);
    SetText(shiftInfo_, c.shiftInfo);
    SetText(sizeInfo_, c.sizeInfo);
    if (c.rotateLabel)
        rotateLabel_->setText(QString::fromStdString(*c.rotateLabel));
    if (c.paintBoxes)
        showPaintBoxTexts(*c.paintBoxes);
    SetText(heightStepBox_, c.heightStepBox);
    SetText(multiplierZero_, c.multiplierZeroBox);
    SetText(multiplierFactor_, c.multiplierFactorBox);
    for (const ToolChange& t : c.toolChanges)
        showToolChange(t);
    if (c.commands)
        showCommands(*c.commands);
    // Does nothing while a stroke is active; the journal hears of the stroke's changes at the
    // first call after it has ended.
    journalOperation();
    showUnsavedMark();
}

void MainWindow::showCommands(const CommandStates& c) {
    formSave_->saveButton()->setEnabled(c.mapCommands);
    mapButton_->setEnabled(c.mapCommands);
    elevSizeButton_->setEnabled(c.mapCommands);
    undoButton_->setEnabled(c.undo);
    copyButton_->setEnabled(c.copy);
    for (QToolButton* b : {pasteButton_, rotateButton_, vflipButton_, hflipButton_})
        b->setEnabled(c.layerCommands);
    formSave_->saveFragmentButton()->setEnabled(c.saveFragment);
}

void MainWindow::showPaintBoxTexts(const PaintBoxTexts& boxes) {
    paintHeight_->setText(QString::fromStdString(boxes.height));
    paintTexture_->setText(QString::fromStdString(boxes.texture));
    paintRotation_->setText(QString::fromStdString(boxes.rotation));
    paintHole_->setText(QString::fromStdString(boxes.hole));
}

// The view's side of a change of the active tool, in the palette's order (the session has
// taken the selection handle and the boxes).
void MainWindow::showToolChange(const ToolChange& c) {
    // Releasing comes before pressing, so a tool named in both ends up pressed.
    if (c.released != ToolKind::None)
        showToolPressed(c.released, false);
    if (c.hidePenOutlines)
        hidePenOutlines();
    if (c.setCursor)
        setViewportCursor(c.cursorTool == ToolKind::None ? QCursor(Qt::ArrowCursor)
                                                         : ToolCursor(c.cursorTool));
    if (c.pressed != ToolKind::None)
        showToolPressed(c.pressed, true);
}

} // namespace elev::ui
