#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace elev::ui {

// Where a tool window opens the first time: right of the main window's frame, so that it
// covers neither the tools nor the map, at a place of its own so that the tool windows stay
// apart. When the screen ends before the window's right edge, it goes to a second place.
struct BesidePlace {
    // From the point just right of the main window's frame (kGap past it) at its top.
    QPoint offset;
    // When the screen ends first: against the screen's right edge (but no further right than
    // just beside the main window), or inside the main window's right edge, over its frame.
    enum class Narrow { ScreenEdge, InsideMainEdge } narrow = Narrow::ScreenEdge;
    // Below the main window's top at that second place.
    int narrowDown = 0;

    static constexpr int kGap = 8;
};

// The tool windows' places, side by side on a wide screen: the overview at the main window's
// top right corner, View options right of it, the 3D view below it; on a screen that ends
// first, View options and the 3D view go below the overview's place.
BesidePlace OverviewPlace();
BesidePlace ViewOptionsPlace();
BesidePlace TerrainViewPlace();

// The top left corner for a window of `size` (with its frame, when it has one), beside the
// main window's frame `main` on a screen whose free area is `screen` (none: no screen known,
// the first place as it is). The window is kept on the screen from top to bottom.
QPoint PlaceBeside(const QRect& main, const std::optional<QRect>& screen, QSize size,
                   const BesidePlace& place);
// The same beside the main window `main` on its screen.
QPoint PlaceBeside(const QWidget& main, QSize size, const BesidePlace& place);

} // namespace elev::ui
