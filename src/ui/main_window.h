#pragma once

#include "edit/editing_session.h"
#include "formats/dropped_file.h"
#include "render/canvas_geometry.h"
#include "render/cell_colour.h"
#include "render/cell_pixels.h"
#include "render/relief.h"
#include "tools/multiplier_boxes.h"
#include "tools/paint_cell.h"
#include "tools/pen_outline.h"
#include "tools/pen_stroke.h"
#include "tools/tool_palette.h"

#include <QCursor>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QMouseEvent;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace elev::ui {

class MapDialog;
class SaveDialog;
class SizeDialog;
class ClickablePicture;
class EditorConveniences;
class MapCanvas;
class MessageBoxes;
class JournalKeeper;
struct LeftoverJournal;
class PreferencesWindow;
class ViewOptionsWindow;
struct ViewOptions;
class HeightmapExportWindow;
class HeightmapImportWindow;
class SettingsStore;
struct EditorPreferences;
class TerrainViewLink;
class Viewport;

// Gives a window the small font its pixel layout was made for.
void UseCompactFont(QWidget* window);

// MainWindow, the main window: a view of its editing session. It turns the events of its
// controls into the session's operations and shows what each answer names; it keeps only the
// view's own state (zoom, canvas position, pointer shapes, outlines). The class is split by
// concern over several files:
//   main_window.cpp            construction, start-up, exit, the dialogs
//   main_window_changes.cpp    the session's answers shown: recolouring, texts, commands
//   main_window_layout.cpp     the controls, their places and the resize rules
//   main_window_intake.cpp     drag and drop, the read of a file and its effects
//   main_window_view.cpp       drawing the map, the zoom, Center, the wheel
//   main_window_navigation.cpp moving the view to a cell: Go to cell and the overview
//   main_window_pointer.cpp    pointer to cell, status line, panning, pointer shapes
//   main_window_size.cpp       the size dialog's effects on the map
//   main_window_palette.cpp    tool buttons, brush palette, paint and step boxes, pen outlines
//   main_window_tools.cpp      a press of the active tool over the map or the layer
//   main_window_selection.cpp  the Select tool, its handles and Select ALL
//   main_window_layer.cpp      Copy, the paste layer, its move, Paste, Rotate and the flips
//   main_window_undo.cpp       the Undo button, Redo
//   main_window_preferences.cpp the Preferences window's values put in force
//   main_window_journal.cpp    the recovery journal: kept, ended, and offered at the start
//   main_window_relief.cpp     relief shading and contour lines: L, C and View options (F4)
//   main_window_heightmaps.cpp the Export heightmap and Import heightmap windows wired in
//   main_window_unsaved.cpp    unsaved changes: the caption's mark, the questions, Save's path
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // `boxes` answers the message boxes; the window shows real ones when it is null.
    explicit MainWindow(MessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The outer window size the layout rules count in, and its difference from the client
    // area that Qt manages (the platform's frame is not part of the widget).
    static constexpr int kFrameWidth = 8;   // two borders of 4 pixels
    static constexpr int kFrameHeight = 28; // caption and two borders
    static constexpr int kMinOuterWidth = 649;
    static constexpr int kMinOuterHeight = 522;

    // File intake: each file in order, as if dropped on the viewport. A file that was taken
    // (a map read, a fragment floated) counts as opened for the open dialog's folder and
    // recent files; one that was refused does not. True when the file was taken.
    void dropFiles(const QStringList& paths);
    bool dropFile(const QString& path);
    // dropFile with a read of the file that is already under way: the editor's start reads
    // the first file named while the window is being made.
    bool dropFile(const QString& path, const std::function<DroppedFile()>& readFile);
    // What a successful read does, for a grid already in memory (named as if it had been
    // dropped as fileName): the map is replaced and the window reset and redrawn.
    void showNewMap(CellGrid grid, const std::string& fileName);

    // --- read access for the tools and for tests ---
    const EditingSession& session() const { return session_; }
    const CellGrid* map() const { return session_.map(); }
    // The same map, changeable: tests change cells behind the view to see what a redraw picks
    // up; the window's own members only read through it.
    CellGrid* map() { return session_.mutableMap(); }
    const std::string& mapFileName() const { return mapFileName_; }
    const CanvasGeometry& canvasGeometry() const { return view_; }
    int32_t zoomFactor() const { return view_.zoom; }
    CellPoint viewCentre() const { return viewCentre_; }
    CellPoint pressPoint() const { return pressPoint_; }
    CellPoint lastCanvasCell() const { return lastCanvasCell_; }
    int32_t zeroLevel() const { return session_.zeroLevel(); }
    MapMode mapMode() const;
    SaveDialog* saveDialog() const { return formSave_; }
    MapDialog* mapDialog() const { return formMap_; }
    SizeDialog* sizeDialog() const { return formSize_; }
    MapCanvas* canvas() const { return canvas_; }
    Viewport* viewport() const { return viewport_; }
    bool exitConfirmed() const { return exitConfirmed_; }
    EditorConveniences* conveniences() const { return conveniences_; }
    TerrainViewLink* view3d() const { return view3d_; }
    PreferencesWindow* preferences() const { return preferences_; }
    JournalKeeper* journal() const { return journal_.get(); }

    // Offers to recover the unsaved changes that editors which ended without saving left in
    // their journals; made once, after the window is first shown. True when a map was
    // recovered.
    bool offerRecovery();
    // The same for journals the caller listed (JournalKeeper::findLeftovers) before the window
    // was made.
    bool offerRecovery(const std::vector<LeftoverJournal>& leftovers);

    ViewOptionsWindow* viewOptionsWindow() const { return viewOptions_; }
    // The relief shading and contour lines the canvas draws over the colouring.
    const ReliefOptions& relief() const { return relief_; }
    // Puts View options in force: stored, shown in their window, the map redrawn.
    void setViewOptions(const ViewOptions& options);
    // The heightmap windows, each built when it is first opened or asked for.
    HeightmapExportWindow* heightmapExport();
    HeightmapImportWindow* heightmapImport();

    // Moves the canvas so that the cell lies at the middle of the viewport, at the current zoom
    // (Go to cell, a click in the overview). Cells off the map are ignored.
    void centreViewOn(CellPoint cell);

    // --- drawing, for the tools ---
    void drawWholeMap();
    void applyZoom();
    void drawCell(int32_t x, int32_t y);
    // Recolours the cells of a rectangle of the map (clipped to it) with one repaint.
    void drawCells(const GridBounds& cells);
    void redrawMap();

    // --- the editing state the tools read and change ---
    const ToolPalette& toolPalette() const { return session_.palette(); }
    ToolKind activeTool() const { return session_.activeTool(); }
    const Brush& brush() const { return session_.palette().brush(); }
    const PaintCell& paintCell() const { return session_.paintCell(); }
    // The four paint boxes' texts as they are now (their "*" masks).
    PaintBoxTexts paintBoxTexts() const;
    int32_t heightStep() const { return session_.heightStep(); }
    const Selection& selection() const { return session_.selection(); }
    const PasteLayer& pasteLayer() const { return session_.pasteLayer(); }
    const UndoHistory& undoSnapshot() const { return session_.undo(); }
    MapCanvas* layerView() const { return layer_; } // Picture3
    // The editor's one settings store, which its dialogs and conveniences share.
    SettingsStore& settings() const { return *settings_; }

    // --- operations ---
    void undoLastOperation();
    // The floating block ends as after Paste, unwritten (Delete); not in mid-stroke.
    void dropFloatingBlock();
    void redoLastOperation();
    // Element (i, j) of the paste block drawn anew on the layer.
    void drawLayerCell(int32_t i, int32_t j);
    // The elements of a rectangle of the paste block (clipped to it) drawn anew, one repaint.
    void drawLayerCells(const GridBounds& elements);
    // The whole layer drawn anew at its size (W x H elements), placed at L, T.
    void drawLayer();
    // PasteRec along the layer's outer edge, shown.
    void coverLayer();
    // Drops a tool if it is the active one, with every side effect (the pipette after a pick).
    void dropTool(ToolKind kind);
    // Writes the paint value into the paint boxes that are not masked.
    void showPaintCell();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // main_window_layout.cpp
    void buildControls();
    void applyLayout();
    QToolButton* pictureButton(const char* name, const QString& tooltip, const QIcon& icon, int x,
                               int y, bool enabled);
    QLineEdit* statusBox(const char* name, const QString& tooltip, int x, int y, int width);
    QFrame* plainFrame(int x, int y, int width, int height);

    // main_window_changes.cpp: what an answer of the session names, shown.
    void showChange(const SessionChange& change);
    void showToolChange(const ToolChange& change);
    void showCommands(const CommandStates& commands);
    void showPaintBoxTexts(const PaintBoxTexts& boxes);

    // main_window.cpp
    void startUp();
    void openSaveDialog();
    void openMapDialog();
    void applyColouring(int32_t zeroLevel);

    // main_window_intake.cpp
    bool loadDroppedFile(DroppedFile read, const std::string& fileName);
    void buildMap(CellGrid grid, const std::string& fileName);
    bool loadFragment(FragmentReadResult read, const std::string& fileName);

    // main_window_undo.cpp
    void setUpRedo();
    void showUndoStep(const SessionChange& change);

    // main_window_journal.cpp
    void setUpJournal();
    void journalNewMap();
    void journalOperation();

    // main_window_relief.cpp
    void setUpViewOptions();
    // main_window_heightmaps.cpp
    void setUpHeightmapWindows();

    // main_window_preferences.cpp
    void setUpPreferences();
    void applyPreferences(const EditorPreferences& preferences);

    // main_window_unsaved.cpp
    void setUpUnsavedWork();
    // Whether the caption marks unsaved changes: the preference is on and the map has some.
    bool unsavedChangesShown() const;
    void showUnsavedMark();
    void mapSavedAs(const QString& path);
    // The question over unsaved changes, when there are any to show: Save, Discard or
    // Cancel; Discard when there is nothing to ask.
    QMessageBox::StandardButton askAboutChanges();
    // Asked before the editor ends: true to go on (nothing unsaved, the preference off, or
    // Discard); Save opens the Save dialog and does not go on.
    bool mayGiveUpChanges();
    // Asked before `show` replaces the map. Nothing unsaved, the preference off, or Discard:
    // the map is replaced now. Save: the Save dialog opens and `show` waits for it, to run
    // once the map is saved; a dialog closed without that save gives it up. Cancel: nothing.
    enum class Replacement { Now, AfterSave, Kept };
    Replacement replaceMap(std::function<void()> show);
    // The Save dialog was closed: the map that waited for it is shown when the save was made,
    // with the files dropped after it; otherwise they are given up.
    void saveDialogHidden();
    // Runs what shows a new map; a picture that does not fit in the free memory is told and
    // the window stays as it was.
    void showReplacement(const std::function<void()>& show);
    bool mayWriteOver(const QString& path, bool map);
    void proposeMapPath();

    // main_window_size.cpp
    void openSizeDialog();
    bool applyMapSize(const GridBounds& newBounds);

    // main_window_view.cpp
    void zoomIn();
    void zoomOut();
    void centreCanvas();
    void wheelZoom(QPoint clientPixel, int notches);
    void placeCanvas();
    void rescaleCanvas();
    QSize viewSize() const;
    void showZoom();
    void recolourCells(MapCanvas& target, const CellGrid& grid, const CanvasGeometry& g,
                       const GridBounds& cells);
    CanvasGeometry layerGeometry() const;

    // main_window_pointer.cpp
    void canvasPressed(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons);
    void canvasMoved(QPoint pixel, Qt::MouseButtons buttons);
    void canvasReleased(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons);
    bool processCanvasMove(QPoint pixel, Qt::MouseButtons buttons);
    void showCellStatus(const CellPoint& cell);
    void pointerLeftCanvas();
    QCursor toolCursor() const;
    void setViewportCursor(const QCursor& cursor, bool grabHand = false);

    // main_window_palette.cpp
    void buildPalette();
    void chooseTool(ToolKind kind);
    void showToolPressed(ToolKind kind, bool pressed);
    void selectBrush(BrushShape shape, uint8_t size);
    void showPenOutline(PointerTarget on, int32_t x, int32_t y);
    void hidePenOutlines();
    void paintCanvasOverlay(QPainter& p, const QRect& exposed);
    void paintLayerOverlay(QPainter& p, const QRect& exposed);
    QRect canvasOutlinePixels(const OutlineBox& box) const;
    QRect layerOutlinePixels(const OutlineBox& box) const;

    // main_window_tools.cpp: the active tool's part of a press over the map (target Canvas, map cell
    // (x, y)) or over the paste block (target Layer, element (x, y)).
    void toolPress(PointerTarget target, int32_t x, int32_t y, MouseButtons pressed);

    // main_window_selection.cpp
    void selectAll();
    void selectionPressed(const CellPoint& cell, MouseButtons pressed);
    void selectionMoved(const CellPoint& cell, MouseButtons held);

    // main_window_layer.cpp
    void buildLayer();
    void copySelection();
    void commitPaste();
    void rotateLayer();
    void flipLayerVertical();
    void flipLayerHorizontal();
    void placeLayer();
    void hideLayer();
    void layerPressed(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons);
    void layerMoved(QPoint pixel, Qt::MouseButtons buttons);
    void layerReleased(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons);

    // --- services ---
    std::unique_ptr<MessageBoxes> ownBoxes_;
    MessageBoxes* boxes_;
    std::unique_ptr<SettingsStore> settings_;

    // --- the editing state: the map, its undo, the tools, the selection and the layer ---
    EditingSession session_;

    // --- document names ---
    std::string mapFileName_;
    std::string fragmentFileName_;
    QString mapPath_; // the map's own file, absolute; empty for a map that came from no file
    bool protectUnsaved_ = false;
    // A new map held while the Save dialog that the unsaved-changes question opened saves
    // the old one; the files dropped after it wait with it.
    struct WaitingMap {
        std::function<void()> show;
        QStringList dropsAfter;
        bool saved = false; // the old map was saved since
    };
    std::optional<WaitingMap> waitingMap_;
    uint64_t mapsWaited_ = 0; // counts the maps put to wait, for the drop that is under way
    bool exitConfirmed_ = false;

    // --- view state ---
    CanvasGeometry view_;
    CellPoint viewCentre_{0, 0};
    CellPoint pressPoint_{0, 0};
    CellPoint lastCanvasCell_{0, 0};
    CellPixels cellPixels_; // the cells' pixels for the current colouring
    ReliefOptions relief_;  // shading and lines over it, on the canvas (not the layer)
    QCursor grabHand_;
    bool grabHandShown_ = false;

    // --- outlines over the canvas and the layer ---
    std::optional<PenOutline> penOutline_; // PenRec or PenRec3 while shown
    bool pasteRecShown_ = false;           // PasteRec

    // --- dialogs ---
    SaveDialog* formSave_ = nullptr;
    MapDialog* formMap_ = nullptr;
    SizeDialog* formSize_ = nullptr;
    EditorConveniences* conveniences_ = nullptr; // file dialog, shortcuts, grid, overview
    PreferencesWindow* preferences_ = nullptr;
    ViewOptionsWindow* viewOptions_ = nullptr;
    HeightmapExportWindow* heightmapExport_ = nullptr; // Ctrl+E, none until first opened
    HeightmapImportWindow* heightmapImport_ = nullptr; // Ctrl+I, none until first opened
    TerrainViewLink* view3d_ = nullptr; // the 3D view (F3)
    std::unique_ptr<JournalKeeper> journal_;
    QString readingPath_; // the file being read, for the journal's base

    // --- controls ---
    Viewport* viewport_ = nullptr;           // Picture1
    MapCanvas* canvas_ = nullptr;            // Picture2
    MapCanvas* layer_ = nullptr;             // Picture3, the paste layer, a child of the canvas
    QLabel* zoomLabel_ = nullptr;            // Label3
    QLabel* rotateLabel_ = nullptr;          // Label_Rotate
    QLineEdit* cellInfo_ = nullptr;          // Text_Cell_Info
    QLineEdit* sizeInfo_ = nullptr;          // Text_Size
    QLineEdit* emptyBox_ = nullptr;          // Text_Empty
    QLineEdit* copyInfo_ = nullptr;          // Text_Copy
    QLineEdit* pasteInfo_ = nullptr;         // Text_Paste
    QLineEdit* shiftInfo_ = nullptr;         // Text_Shift
    QFrame* line1_ = nullptr;                // Line1
    QPushButton* saveButton_ = nullptr;      // Command_Save ("Save")
    QPushButton* elevSizeButton_ = nullptr;  // Command_ElevSize
    QToolButton* mapButton_ = nullptr;       // Command_Map
    QToolButton* undoButton_ = nullptr;      // Command_Undo
    QToolButton* copyButton_ = nullptr;      // Command2
    QToolButton* pasteButton_ = nullptr;     // Command7
    QToolButton* rotateButton_ = nullptr;    // Command10
    QToolButton* vflipButton_ = nullptr;     // Command_Vflip
    QToolButton* hflipButton_ = nullptr;     // Command_Hflip
    QToolButton* selectAllButton_ = nullptr; // Command_SelALL
    QLineEdit* paintHeight_ = nullptr;       // Text_color1_Hgt
    QLineEdit* paintTexture_ = nullptr;      // Text_color1_Tex
    QLineEdit* paintRotation_ = nullptr;     // Text_color1_R
    QLineEdit* paintHole_ = nullptr;         // Text_color1_Hole
    QLineEdit* heightStepBox_ = nullptr;     // Text_Hgt
    QLineEdit* multiplierZero_ = nullptr;    // Text_Zerolevel
    QLineEdit* multiplierFactor_ = nullptr;  // Text_Multiplier
    // Indexed by ToolKind (None unused): the tool buttons and their pressed pictures.
    std::array<QToolButton*, 10> toolButtons_{};
    std::array<ClickablePicture*, 10> pressedPictures_{};
    // The brush palette: the square row, then the disc row, sizes 1 to 11.
    std::array<ClickablePicture*, 12> brushBoxes_{};
};

} // namespace elev::ui
