#pragma once

#include <QLineEdit>

namespace elev::ui {

// A read-only box that the user reaches by Tab and that looks the same with the keyboard
// focus as without: no focus frame, no selected text (the Hole box, which clicks and Space
// cycle).
class QuietFocusBox : public QLineEdit {
  public:
    QuietFocusBox(const QString& text, QWidget* parent);

  protected:
    void initStyleOption(QStyleOptionFrame* option) const override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace elev::ui
