#pragma once

#include "model/cell_grid.h"
#include "render/canvas_geometry.h"
#include "render/cell_colour.h"

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace elev::ui {

class Form_Map;
class Form_Save;
class Form_Size;
class MapCanvas;
class MessageBoxes;
class SettingsStore;
class Viewport;

// Gives a window the small font its pixel layout was made for.
void UseCompactFont(QWidget* window);

// Form1, the main window. It owns the editor's state for the whole run and handles the
// events of its controls. The class is split by concern over several files:
//   form1.cpp          construction, start-up, exit, the dialogs
//   form1_layout.cpp   the controls, their places and the resize rules
//   form1_intake.cpp   drag and drop, DropFile, LOADING and the read's effects
//   form1_view.cpp     GRAPHIKS, ZOOMING, DrawCell, REDRAW_MAP, zoom buttons, Center, wheel
//   form1_pointer.cpp  pointer to cell, status line, panning, pointer shapes
//   form1_size.cpp     the size dialog's effects on the map
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // `boxes` answers the message boxes; the window shows real ones when it is null.
    explicit Form1(MessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
    ~Form1() override;

    // The outer window size the layout rules count in, and its difference from the client
    // area that Qt manages (the platform's frame is not part of the widget).
    static constexpr int kFrameWidth = 8;   // two borders of 4 pixels
    static constexpr int kFrameHeight = 28; // caption and two borders
    static constexpr int kMinOuterWidth = 649;
    static constexpr int kMinOuterHeight = 522;

    // File intake: each file in order, as if dropped on the viewport.
    void DropFiles(const QStringList& paths);
    void DropFile(const QString& path);
    // What a successful read does, for a grid already in memory (named as if it had been
    // dropped as fileName): the map is replaced and the window reset and redrawn.
    void ShowNewMap(CellGrid grid, const std::string& fileName);

    // --- read access for the tools and for tests ---
    const CellGrid* map() const { return mapGrid_ ? &*mapGrid_ : nullptr; }
    CellGrid* map() { return mapGrid_ ? &*mapGrid_ : nullptr; }
    const std::string& mapFileName() const { return mapFileName_; }
    const CanvasGeometry& canvasGeometry() const { return view_; }
    int32_t zoomFactor() const { return view_.zoom; }
    CellPoint viewCentre() const { return viewCentre_; }
    CellPoint pressPoint() const { return pressPoint_; }
    CellPoint lastCanvasCell() const { return lastCanvasCell_; }
    int32_t zeroLevel() const { return zeroLevel_; }
    MapMode mapMode() const;
    Form_Save* saveDialog() const { return formSave_; }
    Form_Map* mapDialog() const { return formMap_; }
    Form_Size* sizeDialog() const { return formSize_; }
    MapCanvas* canvas() const { return canvas_; }
    Viewport* viewport() const { return viewport_; }
    bool exitConfirmed() const { return exitConfirmed_; }

    // --- drawing, for the tools ---
    void GRAPHIKS();
    void ZOOMING();
    void DrawCell(int32_t x, int32_t y);
    void REDRAW_MAP();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // form1_layout.cpp
    void buildControls();
    void applyLayout();
    QToolButton* pictureButton(const char* name, const QString& tooltip, const QIcon& icon, int x,
                               int y, bool enabled);
    QLineEdit* statusBox(const char* name, const QString& tooltip, int x, int y, int width);
    QFrame* plainFrame(int x, int y, int width, int height);

    // form1.cpp
    void startUp();
    void openSaveDialog();
    void openMapDialog();
    void applyColouring(int32_t zeroLevel);

    // form1_intake.cpp
    void LOADING();
    void buildMap(CellGrid grid);
    void LOAD_FRAGMENT();

    // form1_size.cpp
    void openSizeDialog();
    bool applyMapSize(const GridBounds& newBounds);

    // form1_view.cpp
    void zoomIn();
    void zoomOut();
    void centreCanvas();
    void wheelZoom(QPoint clientPixel, int notches);
    void placeCanvas();
    void rescaleCanvas();
    QSize viewSize() const;
    void showZoom();

    // form1_pointer.cpp
    void canvasPressed(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons);
    void canvasMoved(QPoint pixel, Qt::MouseButtons buttons);
    void canvasReleased(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons);
    bool processCanvasMove(QPoint pixel, Qt::MouseButtons buttons);
    void showCellStatus(const CellPoint& cell);
    void pointerLeftCanvas();
    QCursor toolCursor() const;
    void hidePenOutlines();
    void ShowPaintCell();

    // --- services ---
    std::unique_ptr<MessageBoxes> ownBoxes_;
    MessageBoxes* boxes_;
    std::unique_ptr<SettingsStore> settings_;

    // --- document state ---
    std::optional<CellGrid> mapGrid_;
    CellGrid undoGrid_;
    std::string fileText_;
    std::string droppedFileName_;
    std::string mapFileName_;
    bool exitConfirmed_ = false;

    // --- view state ---
    CanvasGeometry view_;
    CellPoint viewCentre_{0, 0};
    CellPoint pressPoint_{0, 0};
    CellPoint lastCanvasCell_{0, 0};
    int32_t zeroLevel_ = 0;
    QCursor grabHand_;

    // --- dialogs ---
    Form_Save* formSave_ = nullptr;
    Form_Map* formMap_ = nullptr;
    Form_Size* formSize_ = nullptr;

    // --- controls ---
    Viewport* viewport_ = nullptr;          // Picture1
    MapCanvas* canvas_ = nullptr;           // Picture2
    QLabel* zoomLabel_ = nullptr;           // Label3
    QLabel* rotateLabel_ = nullptr;         // Label_Rotate
    QLineEdit* cellInfo_ = nullptr;         // Text_Cell_Info
    QLineEdit* sizeInfo_ = nullptr;         // Text_Size
    QLineEdit* emptyBox_ = nullptr;         // Text_Empty
    QLineEdit* copyInfo_ = nullptr;         // Text_Copy
    QLineEdit* pasteInfo_ = nullptr;        // Text_Paste
    QLineEdit* shiftInfo_ = nullptr;        // Text_Shift
    QFrame* line1_ = nullptr;               // Line1
    QPushButton* saveButton_ = nullptr;     // Command_Save ("Save")
    QPushButton* elevSizeButton_ = nullptr; // Command_ElevSize
    QToolButton* mapButton_ = nullptr;      // Command_Map
    QToolButton* undoButton_ = nullptr;     // Command_Undo
    QToolButton* copyButton_ = nullptr;     // Command2
    QToolButton* pasteButton_ = nullptr;    // Command7
    QToolButton* rotateButton_ = nullptr;   // Command10
    QToolButton* vflipButton_ = nullptr;    // Command_Vflip
    QToolButton* hflipButton_ = nullptr;    // Command_Hflip
};

} // namespace elev::ui
