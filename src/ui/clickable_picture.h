#pragma once

#include <QLabel>
#include <functional>

namespace elev::ui {

// A picture that acts on a left click: the pressed look of a tool button and the boxes of
// the brush palette. Like a button, it takes the keyboard focus by a click (so that a box
// being typed in commits first) or by Tab, and Space acts as a click; it looks the same with
// the focus as without.
class ClickablePicture : public QLabel {
    Q_OBJECT
  public:
    explicit ClickablePicture(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::StrongFocus); }
    std::function<void()> onClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace elev::ui
