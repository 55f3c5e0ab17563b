#pragma once

#include <QMessageBox>
#include <QString>

namespace elev::ui {

// The two window titles that message boxes carry: most boxes use the editor's title with its
// full stop, the open-failure box of file intake the application title without it.
inline const QString kEditorTitle = QStringLiteral("Kvor elevdump(3.6) editor.");
inline const QString kApplicationTitle = QStringLiteral("Kvor elevdump(3.6) editor");

// Every message box of the editor goes through this interface, so that tests can answer the
// boxes and read what they would have shown. Texts keep their CR LF line ends here; showing
// them is the implementation's business.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;

    virtual QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;

    // A stop box with an OK button.
    void critical(QWidget* parent, const QString& title, const QString& text) {
        ask(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    // A question box with Yes and No, No being the default; true when Yes was chosen.
    bool confirm(QWidget* parent, const QString& title, const QString& text) {
        return ask(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
    }
};

// Real QMessageBox dialogs. Qt lays out CR LF as a single line break, so the texts are shown
// as they are, as plain text.
class QtMessageBoxes : public MessageBoxes {
  public:
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
};

} // namespace elev::ui
