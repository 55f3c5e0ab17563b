#pragma once

#include "render/overview_scale.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace elev::ui {

// The overview: a small tool window that shows the whole map scaled to fit kMaxSide pixels on
// its longer side, with the part the canvas shows drawn as a rectangle. It works on the
// canvas's one-pixel-per-cell picture (top-left pixel = cell (MaxX, MaxY)), so it always
// shows the colouring the canvas shows and never computes a cell colour itself.
//
// A map longer than kMaxSide cells is reduced: each overview pixel is the mean colour of a
// square block of cellsPerPixel() x cellsPerPixel() cells, so that a changed cell tints its
// pixel instead of vanishing between samples. A shorter map is enlarged by a whole factor.
// The sizes and the pixel conversions both ways are the OverviewScale's.
class OverviewWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMaxSide = 256;

    explicit OverviewWindow(QWidget* parent);

    // The whole map anew, from the canvas's picture.
    void showMap(const QImage& picture);
    // No map: an empty window.
    void clearMap();
    // The picture's pixels in `changed` were recoloured: only the overview pixels over them
    // are computed again and repainted.
    void updatePart(const QImage& picture, const QRect& changed);
    // The part of the map the canvas shows, in picture pixels (may reach past the map).
    void setVisiblePart(const QRect& picturePixels);

    // A left press or drag in the overview asks for the canvas to be centred on a picture pixel.
    std::function<void(QPoint picturePixel)> onCentreOn;
    // The user closed the window with its close box.
    std::function<void()> onClosedByUser;

    int cellsPerPixel() const { return int(scale_.cellsPerPixel); }
    int pixelsPerCell() const { return int(scale_.pixelsPerCell); }
    const QImage& reduced() const { return reduced_; }
    // How many times the whole map was reduced (showMap), for the tests and benchmarks.
    int wholeMapBuilds() const { return wholeMapBuilds_; }
    // The visible part's rectangle in the window's pixels, as drawn (empty when off the map).
    QRect visibleFrame() const;
    // The window pixel that shows a picture pixel, and back.
    QPoint windowPixelOf(QPoint picturePixel) const;
    QPoint picturePixelAt(QPoint windowPixel) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int wholeMapBuilds_ = 0;
    void reduceRows(const QImage& picture, int firstRow, int lastRow, int firstColumn,
                    int lastColumn);
    void centreOnPointer(QPoint windowPixel);

    QImage reduced_; // one pixel per block of cellsPerPixel() cells
    OverviewScale scale_;
    QRect visible_; // in picture pixels
};

} // namespace elev::ui
