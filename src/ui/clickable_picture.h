#pragma once

#include <QLabel>
#include <functional>

namespace elev::ui {

// A picture that acts on a left click: the pressed look of a tool button and the boxes of
// the brush palette.
class ClickablePicture : public QLabel {
    Q_OBJECT
  public:
    // Like a button, a click takes the focus, so that a box being typed in commits first.
    explicit ClickablePicture(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::ClickFocus); }
    std::function<void()> onClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace elev::ui
