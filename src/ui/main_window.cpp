// Construction, start-up, the dialogs and the exit question.

#include "ui/main_window.h"

#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_writer.h"
#include "ui/editor_conveniences.h"
#include "ui/map_dialog.h"
#include "ui/save_dialog.h"
#include "ui/size_dialog.h"
#include "ui/terrain_view_link.h"
#include "ui/icons.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/number_text.h"
#include "ui/heightmap_export_window.h"
#include "ui/heightmap_import_window.h"
#include "ui/preferences_window.h"
#include "ui/recovery_journal_keeper.h"
#include "ui/settings_store.h"
#include "ui/viewport.h"
#include "ui/window_shortcuts.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>

namespace elev::ui {

// The window's pixel layout was made for a small dialog font; a larger desktop font would
// cut the status texts and button captions short.
void UseCompactFont(QWidget* w) {
    QFont f = w->font();
    if (f.pointSizeF() > 8.0) {
        f.setPointSizeF(8.0);
        w->setFont(f);
    }
}

MainWindow::MainWindow(MessageBoxes* boxes, QWidget* parent)
    : QWidget(parent), ownBoxes_(boxes ? nullptr : std::make_unique<QtMessageBoxes>()),
      boxes_(boxes ? boxes : ownBoxes_.get()), settings_(std::make_unique<SettingsStore>()),
      grabHand_(GrabHandCursor()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kEditorTitle);
    setWindowIcon(AppIcon());
    setMouseTracking(true);
    UseCompactFont(this);
    setMinimumSize(kMinOuterWidth - kFrameWidth, kMinOuterHeight - kFrameHeight);
    buildControls();

    formSave_ = new SaveDialog(*boxes_, *settings_, this);
    formSave_->elevdumpPieces = [this]() -> TextPieces {
        const CellGrid* m = session_.map();
        if (!m || m->empty() || !CanWriteElevdump(m->bounds()))
            return {};
        return [m](const TextPieceWriter& write) {
            return StreamElevdump(*m, DefaultFileThreads(), write);
        };
    };
    formSave_->fragmentText = [this] { return WriteFragment(pasteLayer().buffer()); };
    formMap_ = new MapDialog(*settings_, this);
    formMap_->applyColouring = [this](int32_t zero) { applyColouring(zero); };
    formMap_->modeChosen = [this](MapMode mode) { session_.setMapMode(mode); };
    session_.setMapMode(formMap_->mapMode());
    session_.decimalSeparator = [] { return DecimalSeparator().toStdString(); };
    formSize_ = new SizeDialog(*boxes_, this);
    formSize_->applySize = [this](const GridBounds& b) { return applyMapSize(b); };
    connect(elevSizeButton_, &QPushButton::clicked, this, &MainWindow::openSizeDialog);

    canvas_->onPress = [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        canvasPressed(p, b, bs);
    };
    canvas_->onMove = [this](QPoint p, Qt::MouseButtons bs) { canvasMoved(p, bs); };
    canvas_->onRelease = [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        canvasReleased(p, b, bs);
    };
    canvas_->onFilesDropped = [this](const QStringList& files) { dropFiles(files); };
    canvas_->onWheel = [this](QPoint p, int angle) {
        viewport_->takeWheel(canvas_->mapToParent(p), angle);
    };
    viewport_->onFilesDropped = [this](const QStringList& files) { dropFiles(files); };
    viewport_->onBackgroundMove = [this](QPoint) { pointerLeftCanvas(); };
    viewport_->onWheelNotches = [this](QPoint p, int notches) { wheelZoom(p, notches); };

    auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
    connect(save, &QShortcut::activated, this, &MainWindow::openSaveDialog);
    auto* quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    // Undo, Copy and Paste from the keyboard, each only while its button is enabled and no pen
    // stroke is under way (an undo in mid-stroke would leave the rest of the stroke without a
    // snapshot); the text boxes keep these keys for their own text while they have the focus.
    const std::pair<QKeySequence::StandardKey, QToolButton*> keys[] = {
        {QKeySequence::Undo, undoButton_},
        {QKeySequence::Copy, copyButton_},
        {QKeySequence::Paste, pasteButton_}};
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, [this, button] {
            if (button->isEnabled() && !session_.strokeActive())
                button->click();
        });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // In a tool window of its own, Escape closes that window, and the keys go back to
        // the map; the tool stays.
        if (QWidget* tool = ActiveToolWindow(*this)) {
            tool->close();
            activateWindow();
            return;
        }
        if (activeTool() != ToolKind::None)
            dropTool(activeTool());
    });

    startUp();
    conveniences_ = new EditorConveniences(*this, *boxes_);
    view3d_ = new TerrainViewLink(*this);
    setUpJournal();
    setUpPreferences();
    setUpViewOptions();
    setUpHeightmapWindows();
    setUpUnsavedWork();
    setUpRedo();
    resize(minimumSize());
}

MainWindow::~MainWindow() = default;

// Start-up values that the controls do not already carry, the drop hint, and the two
// remembered settings.
void MainWindow::startUp() {
    exitConfirmed_ = false;
    view_.zoom = 1;
    // MultiplierZero 0 and MultiplierFactor 0.5, as every later write shows them.
    showChange(session_.showMultiplierBoxes());
    viewport_->setHintVisible(true);
    formSave_->restoreSavePath();
    formMap_->restoreColouring();
}

MapMode MainWindow::mapMode() const {
    return session_.mapMode();
}

void MainWindow::openSaveDialog() {
    proposeMapPath();
    formSave_->show();
    formSave_->raise();
    formSave_->activateWindow();
}

void MainWindow::openMapDialog() {
    if (!map())
        return;
    formMap_->open();
}

void MainWindow::applyColouring(int32_t zeroLevel) {
    showChange(session_.setColouring(formMap_->mapMode(), zeroLevel));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // With unsaved work protected, unsaved changes are asked about instead of the plain Exit?
    const bool goOn = unsavedChangesShown()
                          ? mayGiveUpChanges()
                          : boxes_->confirm(this, kEditorTitle, QStringLiteral("Exit?"));
    if (!goOn) {
        event->ignore();
        return;
    }
    exitConfirmed_ = true;
    if (journal_)
        journal_->endForExit(); // the changes are given up
    formSave_->close();
    formSize_->close();
    formMap_->close();
    preferences_->close();
    if (heightmapExport_) // the heightmap windows exist once they were opened
        heightmapExport_->close();
    if (heightmapImport_)
        heightmapImport_->close();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent*) {
    // The minimum size is only a hint to the window manager; without one the window system
    // may still make the window smaller, so grow it back here. The resize that follows lays
    // the controls out again.
    if (width() < minimumWidth() || height() < minimumHeight()) {
        resize(std::max(width(), minimumWidth()), std::max(height(), minimumHeight()));
        return;
    }
    applyLayout();
}

void MainWindow::mouseMoveEvent(QMouseEvent*) {
    pointerLeftCanvas();
}

} // namespace elev::ui
