#include "ui/overview_window.h"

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

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

constexpr int kMaxThreads = 8;

} // namespace

OverviewWindow::OverviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Overview"));
    setWindowTitle(QStringLiteral("Overview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    clearMap();
}

void OverviewWindow::clearMap() {
    reduced_ = QImage();
    pictureSize_ = QSize();
    cellsPerPixel_ = pixelsPerCell_ = 1;
    visible_ = QRect();
    setFixedSize(kMaxSide, kMaxSide);
    update();
}

void OverviewWindow::showMap(const QImage& picture) {
    if (picture.isNull()) {
        clearMap();
        return;
    }
    pictureSize_ = picture.size();
    const int longer = std::max(picture.width(), picture.height());
    cellsPerPixel_ = longer > kMaxSide ? CeilDiv(longer, kMaxSide) : 1;
    pixelsPerCell_ = longer > kMaxSide ? 1 : kMaxSide / longer;
    const QSize reducedSize(CeilDiv(picture.width(), cellsPerPixel_),
                            CeilDiv(picture.height(), cellsPerPixel_));
    if (reduced_.size() != reducedSize)
        reduced_ = QImage(reducedSize, QImage::Format_RGB32);
    reduceRows(picture, 0, reducedSize.height() - 1, 0, reducedSize.width() - 1);
    setFixedSize(reducedSize * pixelsPerCell_);
    update();
}

void OverviewWindow::updatePart(const QImage& picture, const QRect& changed) {
    if (reduced_.isNull() || picture.size() != pictureSize_) {
        showMap(picture);
        return;
    }
    const QRect part = changed.intersected(QRect(QPoint(0, 0), pictureSize_));
    if (part.isEmpty())
        return;
    const int s = cellsPerPixel_;
    const QRect blocks(QPoint(part.left() / s, part.top() / s),
                       QPoint(part.right() / s, part.bottom() / s));
    reduceRows(picture, blocks.top(), blocks.bottom(), blocks.left(), blocks.right());
    update(windowRectOf(blocks));
}

// Each reduced pixel in the given rows and columns becomes the mean colour of its block of the
// picture (blocks at the right and bottom edge may be narrower), written into `out`, a
// reduced picture of `stride` bytes per row. Red and blue are summed together in one 64-bit
// word per stretch of a picture row, red from bit 32.
static void ReduceRows(const QImage& picture, uchar* out, qsizetype stride, int s, int firstRow,
                       int lastRow, int firstColumn, int lastColumn) {
    const int w = picture.width(), h = picture.height();
    const int columns = lastColumn - firstColumn + 1;
    std::vector<uint64_t> red(static_cast<size_t>(columns)), green(red.size()), blue(red.size());
    for (int v = firstRow; v <= lastRow; ++v) {
        std::fill(red.begin(), red.end(), 0);
        std::fill(green.begin(), green.end(), 0);
        std::fill(blue.begin(), blue.end(), 0);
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
    const int s = cellsPerPixel_;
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
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    const auto part = [&](int k) { return firstRow + int(int64_t(rows) * k / threads); };
    for (int k = 1; k < threads; ++k)
        workers.emplace_back([&, k] {
            ReduceRows(picture, out, stride, s, part(k), part(k + 1) - 1, firstColumn, lastColumn);
        });
    ReduceRows(picture, out, stride, s, part(0), part(1) - 1, firstColumn, lastColumn);
    for (std::thread& t : workers)
        t.join();
}

void OverviewWindow::setVisiblePart(const QRect& picturePixels) {
    if (picturePixels == visible_)
        return;
    const QRect before = visibleFrame();
    visible_ = picturePixels;
    update(before.adjusted(-1, -1, 1, 1));
    update(visibleFrame().adjusted(-1, -1, 1, 1));
}

QRect OverviewWindow::windowRectOf(const QRect& reducedPixels) const {
    const int m = pixelsPerCell_;
    return QRect(reducedPixels.left() * m, reducedPixels.top() * m, reducedPixels.width() * m,
                 reducedPixels.height() * m);
}

QPoint OverviewWindow::windowPixelOf(QPoint p) const {
    return QPoint(p.x() / cellsPerPixel_ * pixelsPerCell_, p.y() / cellsPerPixel_ * pixelsPerCell_);
}

QPoint OverviewWindow::picturePixelAt(QPoint w) const {
    const int s = cellsPerPixel_, m = pixelsPerCell_;
    // the middle of the block the window pixel shows, kept on the map
    const int x = w.x() / m * s + s / 2, y = w.y() / m * s + s / 2;
    return QPoint(std::clamp(x, 0, std::max(0, pictureSize_.width() - 1)),
                  std::clamp(y, 0, std::max(0, pictureSize_.height() - 1)));
}

// The visible part drawn on the window: from the block of its first pixel to the block of its
// last, clipped to the map, so that it is never smaller than one overview pixel.
QRect OverviewWindow::visibleFrame() const {
    const QRect part = visible_.intersected(QRect(QPoint(0, 0), pictureSize_));
    if (part.isEmpty() || reduced_.isNull())
        return QRect();
    const int s = cellsPerPixel_;
    return windowRectOf(QRect(QPoint(part.left() / s, part.top() / s),
                              QPoint(part.right() / s, part.bottom() / s)));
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
    const QPoint inside(std::clamp(windowPixel.x(), 0, width() - 1),
                        std::clamp(windowPixel.y(), 0, height() - 1));
    onCentreOn(picturePixelAt(inside));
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
