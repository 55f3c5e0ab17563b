// The controls of the main window, where they stand, and the resize rules.
// Positions are pixels at 96 dots per inch in the window's client area.

#include "ui/clickable_picture.h"
#include "ui/main_window.h"
#include "ui/icons.h"
#include "ui/map_canvas.h"
#include "ui/number_text.h"
#include "ui/quiet_focus_box.h"
#include "ui/viewport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace elev::ui {
namespace {

// A frame drawn as a dotted outline in a given colour (the frame around Rotate and the flips).
class DottedFrame : public QFrame {
  public:
    DottedFrame(QWidget* parent, QColor colour) : QFrame(parent), colour_(colour) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(colour_, 1, Qt::DotLine));
        // drawRect with a one-pixel pen covers one pixel more than the given width and height. For
        // the 102 by 30 frame the rectangle is 101 by 29, so the right and bottom lines fall
        // inside the widget instead of being clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    QColor colour_;
};

void ButtonFaceBackground(QLineEdit* box) {
    QPalette pal = box->palette();
    // A line edit fills itself with the Base colour; giving it the Button colour makes the box
    // look like part of the window, not a field to type in.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    box->setPalette(pal);
}

} // namespace

// Makes a 24 by 24 button and connects nothing: the caller wires the click. Where the caller drops
// the returned pointer, the button can still be found by its object name, so those names must stay
// unique and unchanged.
QToolButton* MainWindow::pictureButton(const char* name, const QString& tooltip, const QIcon& icon,
                                  int x, int y, bool enabled) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setGeometry(x, y, 24, 24);
    b->setEnabled(enabled);
    // A click takes the focus, so that a box being typed in commits its text before the
    // button acts (choosing a tool writes the stored values back into the boxes).
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLineEdit* MainWindow::statusBox(const char* name, const QString& tooltip, int x, int y, int width) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    // Together with read-only this keeps the box out of the tab order and stops a click from
    // taking the focus from a box being typed in.
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(x, y, width, 19);
    ButtonFaceBackground(box);
    // Long texts show from their start, whoever writes them.
    connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    // The spare box at the right end passes an empty text and so gets neither a tooltip nor an
    // accessible name.
    if (!tooltip.isEmpty()) {
        box->setToolTip(tooltip);
        box->setAccessibleName(tooltip);
    }
    return box;
}

QFrame* MainWindow::plainFrame(int x, int y, int width, int height) {
    auto* f = new QFrame(this);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setGeometry(x, y, width, height);
    // Sent to the bottom of the window's stacking order, so the frame never covers a control, even
    // one made earlier.
    f->lower();
    return f;
}

// Creates the controls at their design positions and connects those whose action does not depend
// on the active tool. Order matters in places: a later sibling lies above an earlier one, the
// canvas needs the viewport as its parent, and the layer needs the canvas. Commands that need a
// map, a selection or a copied block start disabled, and showCommands switches them on as the
// session allows.
void MainWindow::buildControls() {
    // Frames first, so that the controls lie above them.
    plainFrame(1, 4, 102, 33);    // Select, Copy, Paste
    // From here down each frame starts on the last pixel row of the one above, so that neighbours
    // share a border line: 66 + 55 - 1 = 120, then 120 + 41 - 1 = 160, and so on to 320. Changing
    // one height means moving all the frames below it.
    plainFrame(1, 66, 102, 55);   // height and smoothing
    plainFrame(1, 120, 102, 41);  // brush palette
    plainFrame(1, 160, 102, 117); // paint value
    plainFrame(1, 276, 102, 45);  // multiplier
    plainFrame(1, 320, 102, 56);  // view
    // Not lowered as the plain frames are; it lies under Rotate and the flips only because they
    // are created after it.
    auto* rotateFrame = new DottedFrame(this, QColor(192, 0, 0));
    // Covers rows 36 to 65, filling the gap between the first frame, which ends on row 36, and the
    // next, which starts on row 66.
    rotateFrame->setGeometry(1, 36, 102, 30);

    // Selection and clipboard (Copy, Paste, Rotate and the flips wait for a copied block).
    pictureButton("Command_Select", QStringLiteral("Select"), ButtonIcon(IconKind::Select), 15, 8,
                  true);
    copyButton_ =
        pictureButton("Command2", QStringLiteral("Copy"), ButtonIcon(IconKind::Copy), 39, 8, false);
    pasteButton_ = pictureButton("Command7", QStringLiteral("Paste"), ButtonIcon(IconKind::Paste),
                                 64, 8, false);
    rotateButton_ = pictureButton("Command10", QStringLiteral("Rotate"),
                                  ButtonIcon(IconKind::Rotate), 11, 39, false);
    rotateLabel_ = new QLabel(QStringLiteral("0"), this);
    rotateLabel_->setObjectName(QStringLiteral("Label_Rotate"));
    // Narrower than its 20-pixel design width, which would run under the H flip button.
    rotateLabel_->setGeometry(36, 44, 9, 17);
    rotateLabel_->setAlignment(Qt::AlignCenter);
    hflipButton_ = pictureButton("Command_Hflip", QStringLiteral("H flip"),
                                 ButtonIcon(IconKind::HFlip), 45, 39, false);
    vflipButton_ = pictureButton("Command_Vflip", QStringLiteral("V flip"),
                                 ButtonIcon(IconKind::VFlip), 69, 39, false);

    // Height and smoothing tools, and the height step.
    pictureButton("Command_HgtPlus", QStringLiteral("Height Rectangle"),
                  ButtonIcon(IconKind::HeightRectangle), 4, 69, true);
    pictureButton("Command_HgtMinus", QStringLiteral("Height Pen"), ButtonIcon(IconKind::HeightPen),
                  28, 69, true);
    pictureButton("Command_SmoothRec", QStringLiteral("Smooth Rectangle"),
                  ButtonIcon(IconKind::SmoothRectangle), 52, 69, true);
    pictureButton("Command_Smooth", QStringLiteral("Smooth Pen"), ButtonIcon(IconKind::SmoothPen),
                  76, 69, true);
    heightStepBox_ = new QLineEdit(HundredthsText(100), this);
    heightStepBox_->setObjectName(QStringLiteral("Text_Hgt"));
    heightStepBox_->setToolTip(QStringLiteral("Height"));
    heightStepBox_->setAccessibleName(QStringLiteral("Height step"));
    heightStepBox_->setGeometry(5, 97, 69, 19);

    // Brush palette: square brushes on top, discs below; Picture_r1 starts highlighted.
    const int columns[] = {7, 22, 37, 51, 66, 81};
    // The brush sizes by column, the same for both rows; they also form the object names, such as
    // Picture_r1 and Picture_c11.
    const int sizes[] = {1, 3, 5, 7, 9, 11};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i) {
            const bool square = row == 0;
            const QString suffix =
                QString(square ? QLatin1Char('r') : QLatin1Char('c')) + QString::number(sizes[i]);
            auto* box = new ClickablePicture(this);
            // Square brushes take places 0 to 5 and round ones 6 to 11. The round brush of size 5
            // has row 1 and i 2, so it is stored at 1 * 6 + 2 = 8.
            brushBoxes_[size_t(row * 6 + i)] = box;
            box->setObjectName(QStringLiteral("Picture_") + suffix);
            // The boxes are 16 pixels high, so rows at 124 and 141 leave one pixel between them.
            box->setGeometry(columns[i], square ? 124 : 141, 16, 16);
            // A plain child widget does not paint its own background; without this the highlight
            // set through the palette below would not be seen.
            box->setAutoFillBackground(true);
            QPalette pal = box->palette();
            pal.setColor(QPalette::Window, square && i == 0 ? pal.color(QPalette::Highlight)
                                                            : pal.color(QPalette::Button));
            box->setPalette(pal);
            const QString name =
                (square ? QStringLiteral("Square brush ") : QStringLiteral("Round brush ")) +
                QString::number(sizes[i]);
            box->setAccessibleName(name);
            box->setToolTip(name);
            // The picture is a child of the box and covers it completely, so the highlight shows
            // only where the pixmap is transparent.
            auto* picture = new QLabel(box);
            // a click on the picture is a click on its box
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            picture->setObjectName(QStringLiteral("Image_") + suffix);
            picture->setGeometry(0, 0, 16, 16);
            picture->setPixmap(BrushPicture(square, sizes[i]));
            picture->setAccessibleName(name);
        }

    // Paint value: pipette, pencil, fill rectangle and the four paint boxes.
    pictureButton("Command_pipette", QStringLiteral("Pic color"), ButtonIcon(IconKind::Pipette), 17,
                  164, true);
    pictureButton("Command_Pencil", QStringLiteral("Pencil"), ButtonIcon(IconKind::Pencil), 41, 164,
                  true);
    pictureButton("Command_FillRec", QStringLiteral("Fill Rectangle"),
                  ButtonIcon(IconKind::FillRectangle), 65, 164, true);
    const struct {
        const char* label;
        const char* name;
        const char* tooltip;
        // This is also the key that decides which field receives the box at the end of the loop:
        // 191 is the height, 212 the texture, anything else the rotation. Moving a box here
        // without changing that test would store it in the wrong field.
        int y;
    } paintBoxes[] = {{"H", "Text_color1_Hgt", "Height", 191},
                      {"T", "Text_color1_Tex", "Texture", 212},
                      {"R", "Text_color1_R", "Rotate", 233}};
    for (const auto& b : paintBoxes) {
        auto* label = new QLabel(QLatin1String(b.label), this);
        label->setGeometry(7, b.y, 11, 19);
        auto* box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(QLatin1String(b.name));
        box->setToolTip(QLatin1String(b.tooltip));
        box->setAccessibleName(QLatin1String(b.tooltip));
        box->setGeometry(19, b.y, 78, 19);
        // Links the letter to its box for accessibility tools. The letters contain no ampersand,
        // so no keyboard shortcut comes with it.
        label->setBuddy(box);
        (b.y == 191 ? paintHeight_ : b.y == 212 ? paintTexture_ : paintRotation_) = box;
    }
    paintHole_ = new QuietFocusBox(QStringLiteral("No Hole"), this); // in the tab order
    paintHole_->setObjectName(QStringLiteral("Text_color1_Hole"));
    paintHole_->setToolTip(QStringLiteral("Hole"));
    paintHole_->setAccessibleName(QStringLiteral("Hole"));
    // Continues the 21-pixel step of the three boxes above: 191, 212, 233, 254. It has no letter
    // label in front of it.
    paintHole_->setGeometry(19, 254, 78, 19);

    // Multiplier.
    pictureButton("Command_Multi", QStringLiteral("Multiplier"), ButtonIcon(IconKind::Multiplier),
                  4, 279, true);
    multiplierZero_ = new QLineEdit(this); // filled at start-up
    multiplierZero_->setObjectName(QStringLiteral("Text_Zerolevel"));
    multiplierZero_->setToolTip(QStringLiteral("Zero level"));
    multiplierZero_->setAccessibleName(QStringLiteral("Zero level"));
    multiplierZero_->setGeometry(30, 279, 69, 19);
    multiplierFactor_ = new QLineEdit(this); // filled at start-up
    multiplierFactor_->setObjectName(QStringLiteral("Text_Multiplier"));
    multiplierFactor_->setToolTip(QStringLiteral("Multiplier factor"));
    multiplierFactor_->setAccessibleName(QStringLiteral("Multiplier factor"));
    multiplierFactor_->setGeometry(30, 299, 69, 19);

    // View group.
    auto* zoomOut = pictureButton("Command6", QStringLiteral("Zoom -"),
                                  ButtonIcon(IconKind::ZoomOut), 4, 323, true);
    auto* zoomIn = pictureButton("Command5", QStringLiteral("Zoom +"), ButtonIcon(IconKind::ZoomIn),
                                 28, 323, true);
    // Starts at 1, the zoom that buildMap also sets for every new map.
    zoomLabel_ = new QLabel(QStringLiteral("1"), this);
    zoomLabel_->setObjectName(QStringLiteral("Label3"));
    zoomLabel_->setGeometry(57, 326, 20, 17);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    zoomLabel_->setAccessibleName(QStringLiteral("Zoom"));
    // Held only in a local variable, like the two zoom buttons: they are never enabled or disabled
    // later, so the connections below are all that needs them.
    auto* centre = pictureButton("Command1", QStringLiteral("Center"), ButtonIcon(IconKind::Centre),
                                 4, 349, true);
    selectAllButton_ = pictureButton("Command_SelALL", QStringLiteral("Select ALL"),
                                     ButtonIcon(IconKind::SelectAll), 28, 349, true);
    // Undo follows its own flag in showCommands, not the one shared by the commands that need a
    // map.
    undoButton_ = pictureButton("Command_Undo", QStringLiteral("Undo"), ButtonIcon(IconKind::Undo),
                                52, 349, false);
    mapButton_ = pictureButton("Command_Map", QStringLiteral("Map"), ButtonIcon(IconKind::Map), 76,
                               349, false);
    elevSizeButton_ = new QPushButton(QStringLiteral("Elevdump size"), this);
    elevSizeButton_->setObjectName(QStringLiteral("Command_ElevSize"));
    elevSizeButton_->setGeometry(1, 378, 102, 24);
    // Enabled by showCommands along with the map button. Its click is not connected in this
    // method.
    elevSizeButton_->setEnabled(false);

    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    saveButton_->setObjectName(QStringLiteral("Command_Save"));
    // This button stays enabled even without a map, as it only opens the save dialog; showCommands
    // enables or disables the buttons inside that dialog.
    saveButton_->setGeometry(1, 424, 102, 24);

    line1_ = new QFrame(this);
    line1_->setObjectName(QStringLiteral("Line1"));
    line1_->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line1_->setGeometry(0, 451, 103, 1);

    // The viewport and the canvas inside it.
    viewport_ = new Viewport(this);
    viewport_->setGeometry(108, 3, 530, 449);
    viewport_->setToolTip(QString());
    viewport_->setAccessibleName(QStringLiteral("Map view"));
    // The canvas is a child of the viewport's client area, so it is clipped there when it is
    // larger than the view. It is handed view_, the same object that the zoom and layout code
    // change.
    canvas_ = new MapCanvas(viewport_->client(), view_);
    canvas_->setAccessibleName(QStringLiteral("Map"));
    // Needs canvas_, which is the layer's parent, and so cannot move above the lines that create
    // it.
    buildLayer();

    // Status line.
    cellInfo_ = statusBox("Text_Cell_Info", QStringLiteral("Cell info"), 0, 454, 276);
    sizeInfo_ = statusBox("Text_Size", QStringLiteral("Elevdump info"), 278, 454, 239);
    emptyBox_ = statusBox("Text_Empty", QString(), 519, 454, 121);
    copyInfo_ = statusBox("Text_Copy", QStringLiteral("Select info"), 0, 475, 239);
    pasteInfo_ = statusBox("Text_Paste", QStringLiteral("Paste info"), 241, 475, 239);
    shiftInfo_ = statusBox("Text_Shift", QStringLiteral("Shift info"), 482, 475, 158);

    // The plain commands are wired here. The tool buttons and brush boxes get no connection in
    // this method.
    connect(zoomIn, &QToolButton::clicked, this, &MainWindow::zoomIn);
    connect(zoomOut, &QToolButton::clicked, this, &MainWindow::zoomOut);
    connect(centre, &QToolButton::clicked, this, &MainWindow::centreCanvas);
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::openSaveDialog);
    connect(mapButton_, &QToolButton::clicked, this, &MainWindow::openMapDialog);
    connect(selectAllButton_, &QToolButton::clicked, this, &MainWindow::selectAll);
    connect(copyButton_, &QToolButton::clicked, this, &MainWindow::copySelection);
    connect(pasteButton_, &QToolButton::clicked, this, &MainWindow::commitPaste);
    connect(rotateButton_, &QToolButton::clicked, this, &MainWindow::rotateLayer);
    connect(vflipButton_, &QToolButton::clicked, this, &MainWindow::flipLayerVertical);
    connect(hflipButton_, &QToolButton::clicked, this, &MainWindow::flipLayerHorizontal);
    connect(undoButton_, &QToolButton::clicked, this, &MainWindow::undoLastOperation);
    // Called last, when all the tool buttons and brush boxes made above exist.
    buildPalette();
}

// The resize rules, in outer-window pixels: H and W include the platform's frame, which Qt
// keeps outside the widget, so they are the client size plus the frame. The minimum size
// itself is a minimum on the client area.
void MainWindow::applyLayout() {
    // A resize can arrive before the controls exist. This one test stands for all of them,
    // although the status boxes are created after the viewport, so nothing in buildControls
    // between the two may cause a layout.
    if (viewport_ == nullptr)
        return;
    const int H = height() + kFrameHeight;
    const int W = width() + kFrameWidth;
    // The constants reproduce the design positions at an outer size of 649 by 522: the viewport
    // becomes 649 - 119 = 530 by 522 - 73 = 449, the first status row stands at 522 - 68 = 454,
    // and the Save button at 522 - 98 = 424. A control moved in buildControls needs its constant
    // here changed too, or the first resize moves it back.
    viewport_->resize(W - 119, H - 73);
    // The controls tied to the bottom edge keep their horizontal place and change only their
    // height in the window.
    cellInfo_->move(cellInfo_->x(), H - 68);
    sizeInfo_->move(sizeInfo_->x(), H - 68);
    emptyBox_->move(emptyBox_->x(), H - 68);
    copyInfo_->move(copyInfo_->x(), H - 47);
    pasteInfo_->move(pasteInfo_->x(), H - 47);
    shiftInfo_->move(shiftInfo_->x(), H - 47);
    line1_->move(line1_->x(), H - 71);
    saveButton_->move(saveButton_->x(), H - 98);
    // Only the last box of each status row takes up extra width. Both end at W - 9: 519 + (W -
    // 528) for this one and 482 + (W - 491) for the shift info.
    emptyBox_->resize(W - 528, emptyBox_->height());
    shiftInfo_->resize(W - 491, shiftInfo_->height());
    // With a map loaded, the view's corner is corrected for the new viewport size before the
    // canvas is placed by it. This has to come after the viewport's resize above, or the old size
    // would be used.
    if (map()) {
        const QSize view = viewSize();
        KeepCornerReachable(view_, view.width(), view.height());
        placeCanvas();
    }
}

} // namespace elev::ui
