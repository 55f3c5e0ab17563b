#pragma once

#include "model/cell_grid.h"
#include "support/address_space_cap.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <memory>
#include <sys/resource.h>
#include <vector>

class QWidget;

namespace elev::ui {

// Records every box the editor would show and answers it: with the next queued answer, or
// with the box's default button when none is queued.
class RecordingMessageBoxes : public MessageBoxes {
  public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    std::vector<Box> shown;
    std::deque<QMessageBox::StandardButton> answers;

    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
};

// A temporary folder that holds this test's settings store and its files. Settings written
// by one harness are seen by the next one made on the same folder (a restart).
class TestFolder {
  public:
    TestFolder();
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString root() const { return dir_.path(); }
    // Writes bytes into a file of the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // Writes a map as an elevdump file and returns its path.
    QString writeMap(const QString& name, const CellGrid& map) const;
    // Points the per-user settings store at this folder.
    void useForSettings() const;

  private:
    QTemporaryDir dir_;
};

// The editor window with its boxes recorded, shown offscreen at its minimum size.
struct Editor {
    explicit Editor(const TestFolder& folder);
    ~Editor();
    MainWindow& window() { return *form; }

    template <typename T> T* find(const char* name) const;
    QString text(const char* name) const; // the text of a QLineEdit, QLabel or button

    // Drops files on a widget the way the desktop shell does: enter, move, drop.
    // Returns the drop action the target answered with the drag (copy or ignore).
    Qt::DropAction drop(QWidget* target, const QStringList& paths,
                        Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction);
    Qt::DropAction drop(const QStringList& paths); // on the viewport

    // Mouse events on the canvas at a canvas pixel.
    void press(QPoint canvasPixel, Qt::MouseButton button = Qt::LeftButton);
    void move(QPoint canvasPixel, Qt::MouseButtons buttons = Qt::NoButton);
    void release(QPoint canvasPixel, Qt::MouseButton button = Qt::LeftButton);
    // Mouse events on any widget (the paste layer, a picture) at one of its pixels.
    void pressOn(QWidget* w, QPoint pixel, Qt::MouseButton button = Qt::LeftButton);
    void moveOn(QWidget* w, QPoint pixel, Qt::MouseButtons buttons = Qt::NoButton);
    void releaseOn(QWidget* w, QPoint pixel, Qt::MouseButton button = Qt::LeftButton);
    // The canvas pixel of the top-left corner of a cell's block.
    QPoint cellPixel(int32_t x, int32_t y) const;
    // The same at a pixel of the viewport's inner area (the canvas may move under it).
    QPoint canvasPixelAt(QPoint viewportPixel) const;

    void click(const char* buttonName);
    // The colour of a canvas pixel as painted on screen.
    QRgb canvasPixel(QPoint canvasPixel) const;
    // The colour of a pixel of any widget as painted on screen.
    QRgb widgetPixel(QWidget* w, QPoint pixel) const;

    RecordingMessageBoxes boxes;
    std::unique_ptr<MainWindow> form;
};

// A map of w x h cells whose lowest corner is (minX, minY), each cell different, so that a
// mix-up of cells shows in any test.
CellGrid PatternMap(int32_t minX, int32_t minY, int32_t w, int32_t h);

// The 0xFFRRGGBB colour the window draws for a cell of the given map.
QRgb ExpectedColour(const MainWindow& window, int32_t x, int32_t y);

} // namespace elev::ui

#include <QWidget>

template <typename T> T* elev::ui::Editor::find(const char* name) const {
    T* w = form->template findChild<T*>(QLatin1String(name));
    if (w == nullptr)
        qFatal("no control named %s", name);
    return w;
}
