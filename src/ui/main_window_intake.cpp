// File intake: drops, dropFile, loadDroppedFile and what a successful read does to the window.

#include "formats/dropped_file.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "formats/text_kind.h"
#include "model/info_line.h"
#include "model/zeroed_allocator.h"
#include "ui/busy_cursor.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/size_dialog.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/viewport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <new>

namespace elev::ui {

namespace {

// The pixels of a picture, in fresh pages that the colouring threads fault in together (a
// large picture in huge pages): faulting in a map-sized picture page by page on its own took
// longer than reading the map.
struct PicturePixels {
    uint32_t* pixels;
    size_t count;
    static void release(void* info) {
        auto* p = static_cast<PicturePixels*>(info);
        ZeroedAllocator<uint32_t>().deallocate(p->pixels, p->count);
        delete p;
    }
};

// A picture of one pixel per cell of a grid. A failed allocation (QImage reports it with a
// null image) becomes the exception that a read short of memory ends with.
QImage PictureFor(const CellGrid& grid) {
    const size_t count = size_t(grid.width()) * size_t(grid.height());
    auto* info = new PicturePixels{ZeroedAllocator<uint32_t>().allocate(count), count};
    QImage picture(reinterpret_cast<uchar*>(info->pixels), grid.width(), grid.height(),
                   qsizetype(grid.width()) * 4, QImage::Format_RGB32, &PicturePixels::release,
                   info);
    if (picture.isNull()) {
        PicturePixels::release(info);
        throw std::bad_alloc();
    }
    return picture;
}

} // namespace

void MainWindow::dropFiles(const QStringList& paths) {
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const uint64_t waited = mapsWaited_;
        dropFile(paths[i]);
        if (mapsWaited_ != waited && waitingMap_) {
            // That map waits for the old one to be saved; the files after it are read once
            // it is shown, so that a fragment among them floats over it.
            waitingMap_->dropsAfter = paths.mid(i + 1);
            return;
        }
    }
}

bool MainWindow::dropFile(const QString& path) {
    const std::string file = QFile::encodeName(path).toStdString();
    return dropFile(path, [&file] { return ReadDroppedFile(file); });
}

bool MainWindow::dropFile(const QString& path, const std::function<DroppedFile()>& readFile) {
    BusyCursor busy;
    try {
        const std::string file = QFile::encodeName(path).toStdString();
        DroppedFile read = readFile();
        if (read.openFailed) {
            boxes_->critical(
                this, kApplicationTitle,
                QString::fromUtf8(kCantOpenMessage.data(), qsizetype(kCantOpenMessage.size())));
            return false;
        }
        readingPath_ = path;
        const bool taken = loadDroppedFile(std::move(read), FileNameOf(file));
        readingPath_.clear();
        if (!taken)
            return false;
        if (conveniences_)
            conveniences_->fileDialog().remember({path}); // the open dialog starts where it was
        return true;
    } catch (const std::bad_alloc&) {
        readingPath_.clear();
        // The file's text, its cells or the grids they need do not fit in the free memory.
        // Every allocation of a read comes before its first change to the map or the window,
        // so the file is refused like any other and everything stays as it was.
        boxes_->critical(
            this, kEditorTitle,
            QString::fromUtf8(kNoMemoryMessage.data(), qsizetype(kNoMemoryMessage.size())));
    }
    return false;
}

// The first line has decided what the file is; an elevdump was read straight into its grid,
// a fragment into its block.
bool MainWindow::loadDroppedFile(DroppedFile read, const std::string& fileName) {
    if (read.kind == TextKind::Fragment && !read.readFailed) {
        if (mapFileName_.empty())
            return false;
        return loadFragment(FragmentReadResult{std::move(read.fragment), std::move(read.error)},
                            fileName);
    }
    if (!read.map) {
        boxes_->critical(this, kEditorTitle, QString::fromLocal8Bit(read.error.c_str()));
        return false;
    }
    // Held in a shared grid: the question may keep it until the old map is saved.
    auto map = std::make_shared<CellGrid>(std::move(*read.map));
    const QString path = readingPath_;
    return replaceMap([this, map, fileName, path] {
               readingPath_ = path;
               buildMap(std::move(*map), fileName);
               readingPath_.clear();
           }) != Replacement::Kept;
}

// A fragment dropped on a loaded map becomes the paste layer near the middle of the view,
// replacing any layer that floated. A malformed fragment is refused with the reader's message
// naming the line, and the layer and the map stay as they were.
bool MainWindow::loadFragment(FragmentReadResult read, const std::string& fileName) {
    BusyCursor busy;
    if (!read.block) {
        boxes_->critical(this, kEditorTitle, QString::fromLocal8Bit(read.error.c_str()));
        return false;
    }
    const QSize view = viewSize();
    const CanvasPoint at =
        PlaceFragment(view.width(), view.height(), double(view_.left), double(view_.top),
                      view_.zoom, map()->bounds(), read.block->width(), read.block->height());
    QImage picture = PictureFor(*read.block);
    const SessionChange change = session_.loadFragment(std::move(*read.block), at.x, at.y);
    if (!change.newLayerPicture)
        return false;
    fragmentFileName_ = fileName;
    layer_->picture() = std::move(picture);
    showChange(change);
    setWindowTitle(kEditorTitle + QStringLiteral("    ") + QFile::decodeName(mapFileName_.c_str()) +
                   QStringLiteral("    ") + QFile::decodeName(fragmentFileName_.c_str()));
    showUnsavedMark();
    return true;
}

void MainWindow::showNewMap(CellGrid grid, const std::string& fileName) {
    BusyCursor busy;
    buildMap(std::move(grid), fileName);
}

void MainWindow::buildMap(CellGrid grid, const std::string& fileName) {
    // The picture is as large as the map: it is allocated first, so that running out of
    // memory here leaves the window untouched.
    QImage picture = PictureFor(grid);
    waitingMap_.reset(); // a map that waited for a save is given up for this one
    // 1. the name
    mapFileName_ = fileName;
    mapPath_ = readingPath_.isEmpty() ? QString() : QFileInfo(readingPath_).absoluteFilePath();
    // 2. the editing state
    view_.zoom = 1;
    zoomLabel_->setText(QStringLiteral("1"));
    canvas_->show();
    penOutline_.reset();
    // 3 - 6. the bounds, the info line, the map and its undo, the selection and the layer
    SessionChange change = session_.loadMap(std::move(grid));
    change.wholeMap = false; // drawn below, at zoom 1 and centred
    change.sizeInfo.reset();
    showChange(change);
    sizeInfo_->setText(QString::fromStdString(ElevdumpInfoLine(map()->bounds())));
    view_.bounds = map()->bounds();
    // 7. the caption
    setWindowTitle(kEditorTitle + QStringLiteral("    ") + QFile::decodeName(mapFileName_.c_str()));
    showUnsavedMark();
    // 8. the picture, coloured into the storage allocated above, then centred
    canvas_->picture() = std::move(picture);
    drawWholeMap();
    centreCanvas();
    // 10. the size dialog starts again from the new bounds
    formSize_->showBounds(map()->bounds());
    journalNewMap();
}

} // namespace elev::ui
