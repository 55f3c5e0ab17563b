#pragma once

#include <QFrame>
#include <functional>

namespace elev::ui {

class MapCanvas;

// Picture1, the viewport: a framed area that clips the canvas. Its inner area (the client)
// holds the canvas; canvas positions are counted from the client's top-left corner, and the
// client's size is the viewport size that centring and zooming use. Before the first map the
// client shows the drop hint.
class Viewport : public QFrame {
    Q_OBJECT
  public:
    explicit Viewport(QWidget* parent);

    QWidget* client() const { return client_; }
    QSize clientSize() const;
    void setHintVisible(bool visible);
    // A turn of the wheel over the viewport or anything in it, at a client pixel.
    void takeWheel(QPoint clientPixel, int angleDelta);
    bool hintVisible() const { return hintVisible_; }

    // Mouse moves over the viewport's own background (not over the canvas).
    std::function<void(QPoint)> onBackgroundMove;
    // A turn of the mouse wheel, in whole notches (positive away from the user), at a client pixel.
    std::function<void(QPoint, int)> onWheelNotches;
    std::function<void(const QStringList&)> onFilesDropped;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* client_;
    bool hintVisible_ = true;
    int wheelRemainder_ = 0;
};

} // namespace elev::ui
