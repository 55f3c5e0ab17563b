#pragma once

#include "edit/session_change.h"
#include "ui/open_files.h"

#include <QObject>
#include <QRect>
#include <memory>

namespace elev::ui {

class MainWindow;
class GoToCellDialog;
class MessageBoxes;
class OverviewWindow;
class SettingsStore;
class ShortcutsWindow;

// What the main window offers beyond its own controls: opening files by a dialog, the
// keyboard shortcuts and their F1 list, the grid over the canvas, Go to cell and the overview.
// None of it changes what the controls do; it works through them and through the window's
// public operations, and keeps its settings under keys of its own.
//
// Each feature has a file of its own: editor_conveniences_open_files.cpp, _grid.cpp,
// _go_to_cell.cpp, _overview.cpp and _shortcuts.cpp; this file's .cpp holds what they share.
class EditorConveniences : public QObject {
    Q_OBJECT
  public:
    static inline const QString kShowGrid = QStringLiteral("Show_Grid");
    static inline const QString kShowOverview = QStringLiteral("Show_Overview");

    // Made by the window once its controls exist; restores the grid and the overview.
    EditorConveniences(MainWindow& window, MessageBoxes& boxes);
    ~EditorConveniences() override;

    bool gridShown() const { return gridShown_; }
    void setGridShown(bool shown);
    bool overviewShown() const;
    void setOverviewShown(bool shown);

    void openFiles();     // Ctrl+O
    void openGoToCell();  // Ctrl+G
    void showShortcuts(); // F1

    // The map cells an answer of the editing session names were recoloured on the canvas (or
    // all of them): the overview recolours the same part.
    // The overview follows the canvas. A whole-map change that replaced the canvas's picture
    // (a new size) has already rebuilt it (onPictureReplaced), so that it is built once.
    void showMapChange(const SessionChange& change, bool pictureReplaced = false);

    OpenFiles& fileDialog() { return openFiles_; }
    OverviewWindow* overview() const { return overview_; }
    GoToCellDialog* goToCellDialog() const { return goToCell_; }
    ShortcutsWindow* shortcutsWindow() const { return shortcuts_; }

  protected:
    // Follows the canvas's moves and resizes and the viewport's resizes for the overview.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shared by the features.
    void placeBesideWindow(QWidget* w);
    static void showOnTop(QWidget* w);

    // Each feature's part of the constructor.
    void setUpGrid();
    void setUpOverview();
    void setUpGoToCell();
    void installShortcuts();

    void showVisiblePart();
    void refreshOverview();

    MainWindow& window_;
    SettingsStore& settings_; // the window's

    OpenFiles openFiles_;
    bool gridShown_ = false;
    bool overviewPlaced_ = false;
    bool restoreOverview_ = false; // it was open when the editor last closed
    OverviewWindow* overview_;
    GoToCellDialog* goToCell_;
    ShortcutsWindow* shortcuts_;
};

} // namespace elev::ui
