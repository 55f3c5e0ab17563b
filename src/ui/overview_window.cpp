#include "ui/overview_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace elev::ui {
namespace {

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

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
// picture (blocks at the right and bottom edge may be narrower).
void OverviewWindow::reduceRows(const QImage& picture, int firstRow, int lastRow, int firstColumn,
                                int lastColumn) {
    const int s = cellsPerPixel_;
    const int w = picture.width(), h = picture.height();
    const int columns = lastColumn - firstColumn + 1;
    std::vector<uint32_t> red(static_cast<size_t>(columns)), green(red.size()), blue(red.size());
    for (int v = firstRow; v <= lastRow; ++v) {
        std::fill(red.begin(), red.end(), 0u);
        std::fill(green.begin(), green.end(), 0u);
        std::fill(blue.begin(), blue.end(), 0u);
        const int y0 = v * s, y1 = std::min(y0 + s, h);
        for (int y = y0; y < y1; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
            for (int u = 0; u < columns; ++u) {
                const int x0 = (firstColumn + u) * s, x1 = std::min(x0 + s, w);
                uint32_t r = 0, g = 0, b = 0;
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = line[x];
                    r += (p >> 16) & 0xFFu;
                    g += (p >> 8) & 0xFFu;
                    b += p & 0xFFu;
                }
                red[size_t(u)] += r;
                green[size_t(u)] += g;
                blue[size_t(u)] += b;
            }
        }
        auto* out = reinterpret_cast<uint32_t*>(reduced_.scanLine(v));
        for (int u = 0; u < columns; ++u) {
            const int x0 = (firstColumn + u) * s;
            const uint32_t n = uint32_t((std::min(x0 + s, w) - x0) * (y1 - y0));
            const uint32_t half = n / 2;
            out[firstColumn + u] = 0xFF000000u | ((red[size_t(u)] + half) / n) << 16 |
                                   ((green[size_t(u)] + half) / n) << 8 |
                                   ((blue[size_t(u)] + half) / n);
        }
    }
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
