#pragma once

#include "model/tool_kind.h"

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

// The button picture of a tool.
IconKind IconOfTool(ToolKind kind);
// The pressed look of a tool's button: a 24 x 24 sunken button holding the tool's picture.
QPixmap PressedPicture(ToolKind kind);
// The pointer of an active tool: a 32 x 32 picture with its hot spot at the centre, a small
// cross there and the tool's picture beside it.
QPixmap ToolCursorPicture(ToolKind kind);
QCursor ToolCursor(ToolKind kind);

// The grab hand shown while the right button drags the map: 32 x 32, hot spot in the middle.
QCursor GrabHandCursor();

// The two-colour picture of a brush in the palette: a square or a disc of `size` cells.
QPixmap BrushPicture(bool square, int size);

// The application's icon: a small terrain with a height scale.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();

} // namespace elev::ui
