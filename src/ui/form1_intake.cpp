// File intake: drops, DropFile, LOADING and what a successful read does to the window.

#include "formats/elevdump_reader.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "formats/text_kind.h"
#include "model/info_line.h"
#include "ui/busy_cursor.h"
#include "ui/form1.h"
#include "ui/form_save.h"
#include "ui/form_size.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/viewport.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <new>

namespace elev::ui {

namespace {

// A picture of one pixel per cell of a grid. QImage reports a failed allocation with a null
// image; it is turned into the exception that a read short of memory ends with.
QImage PictureFor(const CellGrid& grid) {
    QImage picture(grid.width(), grid.height(), QImage::Format_RGB32);
    if (picture.isNull())
        throw std::bad_alloc();
    return picture;
}

} // namespace

void Form1::DropFiles(const QStringList& paths) {
    for (const QString& path : paths)
        DropFile(path);
}

void Form1::DropFile(const QString& path) {
    BusyCursor busy;
    fileText_.clear();
    try {
        FileTextResult read = ReadFileText(QFile::encodeName(path).toStdString());
        if (!read.ok) {
            // A file that opened but could not be read gets the reader's own words.
            const QString message =
                read.openFailed || read.error.empty()
                    ? QString::fromUtf8(kCantOpenMessage.data(), qsizetype(kCantOpenMessage.size()))
                    : QString::fromLocal8Bit(read.error.c_str());
            boxes_->critical(this, read.openFailed ? kApplicationTitle : kEditorTitle, message);
            return;
        }
        fileText_ = std::move(read.text);
        droppedFileName_ = FileNameOf(QFile::encodeName(path).toStdString());
        LOADING();
    } catch (const std::bad_alloc&) {
        // The file's text, its cells or the grids they need do not fit in the free memory.
        // Every allocation of a read comes before its first change to the map or the window,
        // so the file is refused like any other and everything stays as it was.
        fileText_ = std::string();
        boxes_->critical(
            this, kEditorTitle,
            QString::fromUtf8(kNoMemoryMessage.data(), qsizetype(kNoMemoryMessage.size())));
    }
}

void Form1::LOADING() {
    switch (DetectTextKind(fileText_)) {
    case TextKind::Neither:
        boxes_->critical(this, kEditorTitle, QString::fromLocal8Bit(kNotElevdumpMessage));
        return;
    case TextKind::Fragment:
        if (!mapFileName_.empty())
            LOAD_FRAGMENT();
        return;
    case TextKind::Elevdump:
        break;
    }
    ElevdumpReadResult result = ReadElevdump(fileText_);
    if (!result.grid) {
        boxes_->critical(this, kEditorTitle, QString::fromLocal8Bit(result.error.c_str()));
        return;
    }
    buildMap(std::move(*result.grid));
}

// A fragment dropped on a loaded map becomes the paste layer near the middle of the view,
// replacing any layer that floated. A malformed fragment is refused with the reader's message
// naming the line, and the layer and the map stay as they were.
void Form1::LOAD_FRAGMENT() {
    BusyCursor busy;
    FragmentReadResult read = ReadFragment(fileText_);
    if (!read.block) {
        boxes_->critical(this, kEditorTitle, QString::fromLocal8Bit(read.error.c_str()));
        return;
    }
    const QSize view = viewSize();
    const CanvasPoint at =
        PlaceFragment(view.width(), view.height(), double(view_.left), double(view_.top),
                      view_.zoom, mapGrid_->bounds(), read.block->width(), read.block->height());
    QImage picture = PictureFor(*read.block);
    if (!pasteLayer_.loadFragment(std::move(*read.block), at.x, at.y))
        return;
    fragmentFileName_ = droppedFileName_;
    layer_->picture() = std::move(picture);
    DrawLayer();
    layer_->show();
    CoverLayer();
    applyLayerState();
    setWindowTitle(kEditorTitle + QStringLiteral("    ") + QFile::decodeName(mapFileName_.c_str()) +
                   QStringLiteral("    ") + QFile::decodeName(fragmentFileName_.c_str()));
    shiftInfo_->clear();
    copyInfo_->clear();
    DropTool(ToolKind::Select);
    TEXT_FOR_PASTE();
}

void Form1::ShowNewMap(CellGrid grid, const std::string& fileName) {
    BusyCursor busy;
    droppedFileName_ = fileName;
    buildMap(std::move(grid));
}

void Form1::buildMap(CellGrid grid) {
    // The undo grid and the picture are as large as the map: they are allocated first, so
    // that running out of memory here leaves the window untouched.
    QImage picture = PictureFor(grid);
    undo_.reset(grid.bounds());
    // 1. the name
    mapFileName_ = droppedFileName_;
    // 2. the editing state
    view_.zoom = 1;
    zoomLabel_->setText(QStringLiteral("1"));
    rotateLabel_->setText(QStringLiteral("0"));
    for (QToolButton* b :
         {copyButton_, pasteButton_, rotateButton_, vflipButton_, hflipButton_, undoButton_})
        b->setEnabled(false);
    formSave_->saveFragmentButton()->setEnabled(false);
    canvas_->show();
    copyInfo_->clear();
    pasteInfo_->clear();
    shiftInfo_->clear();
    // 3 - 6. the bounds, the info line, the map and its undo grid
    sizeInfo_->setText(QString::fromStdString(ElevdumpInfoLine(grid.bounds())));
    selection_.mapLoaded();
    pasteLayer_.mapLoaded();
    hideLayer();
    layer_->picture() = QImage();
    penOutline_.reset();
    mapGrid_ = std::move(grid);
    view_.bounds = mapGrid_->bounds();
    // 7. the caption
    setWindowTitle(kEditorTitle + QStringLiteral("    ") + QFile::decodeName(mapFileName_.c_str()));
    // 8. the picture, centred
    canvas_->setPicture(std::move(picture));
    GRAPHIKS();
    centreCanvas();
    // 9. the commands that need a map
    formSave_->saveButton()->setEnabled(true);
    mapButton_->setEnabled(true);
    elevSizeButton_->setEnabled(true);
    // 10. the size dialog starts again from the new bounds
    formSize_->showBounds(mapGrid_->bounds());
}

} // namespace elev::ui
