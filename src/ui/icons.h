#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace elev::ui {

// The editor's own button pictures, drawn at start-up.
enum class IconKind {
    ZoomIn,
    ZoomOut,
    Centre,
    SelectAll,
    Undo,
    Map,
    Select,
    Copy,
    Paste,
    Rotate,
    HFlip,
    VFlip,
    HeightRectangle,
    HeightPen,
    SmoothRectangle,
    SmoothPen,
    Pipette,
    Pencil,
    FillRectangle,
    Multiplier,
};

// A 16 x 16 button picture (drawn at twice the size for high-density screens).
QIcon ButtonIcon(IconKind kind);
QPixmap IconPixmap(IconKind kind, int size);

// The grab hand shown while the right button drags the map: 32 x 32, hot spot in the middle.
QCursor GrabHandCursor();

// The two-colour picture of a brush in the palette: a square or a disc of `size` cells.
QPixmap BrushPicture(bool square, int size);

// The application's icon: a small terrain with a height scale.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();

} // namespace elev::ui
