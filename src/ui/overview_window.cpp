#include "ui/overview_window.h"

#include "model/split_work.h"
#include "ui/pixel_rect_qt.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace elev::ui {
namespace {

constexpr int kMaxThreads = 8;

} // namespace

OverviewWindow::OverviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Overview"));
    setWindowTitle(QStringLiteral("Overview"));
    // The window is one picture: assistive technology gets its name and what a click does.
    setAccessibleName(QStringLiteral("Overview"));
    setAccessibleDescription(
        QStringLiteral("The whole map; a click or a drag moves the view there"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    clearMap();
}

void OverviewWindow::clearMap() {
    reduced_ = QImage();
    scale_ = OverviewScale{};
    visible_ = QRect();
    setFixedSize(kMaxSide, kMaxSide);
    update();
}

void OverviewWindow::showMap(const QImage& picture) {
    if (picture.isNull()) {
        clearMap();
        return;
    }
    ++wholeMapBuilds_;
    scale_ = OverviewScale::ForPicture(picture.width(), picture.height(), kMaxSide);
    const QSize reducedSize(int(scale_.reducedWidth()), int(scale_.reducedHeight()));
    if (reduced_.size() != reducedSize)
        reduced_ = QImage(reducedSize, QImage::Format_RGB32);
    reduceRows(picture, 0, reducedSize.height() - 1, 0, reducedSize.width() - 1);
    setFixedSize(int(scale_.windowWidth()), int(scale_.windowHeight()));
    update();
}

void OverviewWindow::updatePart(const QImage& picture, const QRect& changed) {
    if (reduced_.isNull() || picture.width() != scale_.pictureWidth ||
        picture.height() != scale_.pictureHeight) {
        showMap(picture);
        return;
    }
    const PixelRect blocks = scale_.blocksMeeting(PixelRectOf(changed));
    if (blocks.w <= 0 || blocks.h <= 0)
        return;
    reduceRows(picture, int(blocks.y), int(blocks.y + blocks.h - 1), int(blocks.x),
               int(blocks.x + blocks.w - 1));
    update(QRectOf(scale_.windowRectOf(blocks)));
}

// Each reduced pixel in the given rows and columns becomes the mean colour of its block of the
// picture (blocks at the right and bottom edge may be narrower), written into `out`, a
// reduced picture of `stride` bytes per row. Red and blue are summed together in one 64-bit
// word per stretch of a picture row, red from bit 32.
static void ReduceRows(const QImage& picture, uchar* out, qsizetype stride, int s, int firstRow,
                       int lastRow, int firstColumn, int lastColumn) {
    const int w = picture.width(), h = picture.height();
    const int columns = lastColumn - firstColumn + 1;
    // The sums of one reduced row, kept per thread so that the update after each dab allocates
    // nothing once the first has run.
    thread_local std::vector<uint64_t> sums;
    sums.resize(3 * static_cast<size_t>(columns));
    uint64_t* const red = sums.data();
    uint64_t* const green = red + columns;
    uint64_t* const blue = green + columns;
    for (int v = firstRow; v <= lastRow; ++v) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y0 = v * s, y1 = std::min(y0 + s, h);
        for (int y = y0; y < y1; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
            for (int u = 0; u < columns; ++u) {
                const int x0 = (firstColumn + u) * s, x1 = std::min(x0 + s, w);
                uint64_t redBlue = 0, g = 0;
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = line[x];
                    redBlue += (uint64_t(p & 0x00FF0000u) << 16) | (p & 0xFFu);
                    g += (p >> 8) & 0xFFu;
                }
                red[size_t(u)] += redBlue >> 32;
                green[size_t(u)] += g;
                blue[size_t(u)] += redBlue & 0xFFFFFFFFu;
            }
        }
        auto* row = reinterpret_cast<uint32_t*>(out + v * stride);
        for (int u = 0; u < columns; ++u) {
            const int x0 = (firstColumn + u) * s;
            const uint64_t n = uint64_t(std::min(x0 + s, w) - x0) * uint64_t(y1 - y0);
            const uint64_t half = n / 2;
            row[firstColumn + u] = 0xFF000000u | uint32_t((red[size_t(u)] + half) / n) << 16 |
                                   uint32_t((green[size_t(u)] + half) / n) << 8 |
                                   uint32_t((blue[size_t(u)] + half) / n);
        }
    }
}

// Reduces the given rows, split over a few threads when there is much to read (the whole of a
// large map); each thread writes rows of its own.
void OverviewWindow::reduceRows(const QImage& picture, int firstRow, int lastRow, int firstColumn,
                                int lastColumn) {
    const int s = cellsPerPixel();
    const int64_t pixels = int64_t(lastRow - firstRow + 1) * s * (lastColumn - firstColumn + 1) * s;
    const int rows = lastRow - firstRow + 1;
    const int threads =
        pixels < (int64_t(1) << 22)
            ? 1
            : std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(kMaxThreads, rows));
    // one detach before the threads share the rows
    uchar* out = reduced_.bits();
    const qsizetype stride = reduced_.bytesPerLine();
    if (threads == 1) {
        ReduceRows(picture, out, stride, s, firstRow, lastRow, firstColumn, lastColumn);
        return;
    }
    const auto part = [&](int k) { return firstRow + int(int64_t(rows) * k / threads); };
    SplitWork(size_t(threads), [&](size_t k) {
        ReduceRows(picture, out, stride, s, part(int(k)), part(int(k) + 1) - 1, firstColumn,
                   lastColumn);
    });
}

void OverviewWindow::setVisiblePart(const QRect& picturePixels) {
    if (picturePixels == visible_)
        return;
    const QRect before = visibleFrame();
    visible_ = picturePixels;
    update(before.adjusted(-1, -1, 1, 1));
    update(visibleFrame().adjusted(-1, -1, 1, 1));
}

QPoint OverviewWindow::windowPixelOf(QPoint p) const {
    return QPointOf(scale_.windowPixelOf(PixelPointOf(p)));
}

QPoint OverviewWindow::picturePixelAt(QPoint w) const {
    return QPointOf(scale_.picturePixelAt(PixelPointOf(w)));
}

// The visible part drawn on the window: from the block of its first pixel to the block of its
// last, clipped to the map, so that it is never smaller than one overview pixel.
QRect OverviewWindow::visibleFrame() const {
    if (reduced_.isNull())
        return QRect();
    return QRectOf(scale_.windowRectOf(scale_.blocksMeeting(PixelRectOf(visible_))));
}

void OverviewWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRect(event->rect());
    if (reduced_.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect(), reduced_);
    const QRect frame = visibleFrame();
    if (frame.isEmpty())
        return;
    // black under white dashes: visible over any colouring
    const QRect r = frame.adjusted(0, 0, -1, -1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r);
    QPen dashes(Qt::white, 1, Qt::DashLine);
    p.setPen(dashes);
    p.drawRect(r);
}

void OverviewWindow::centreOnPointer(QPoint windowPixel) {
    if (reduced_.isNull() || !onCentreOn)
        return;
    onCentreOn(picturePixelAt(windowPixel)); // held to the window, then to the map
}

void OverviewWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        centreOnPointer(event->position().toPoint());
}

void OverviewWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        centreOnPointer(event->position().toPoint());
}

void OverviewWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (onClosedByUser)
        onClosedByUser();
}

} // namespace elev::ui
