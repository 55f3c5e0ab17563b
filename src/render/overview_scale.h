#pragma once

#include "model/pixel_rect.h"

#include <cstdint>

namespace elev {

// How the overview lays the canvas's one-pixel-per-cell picture onto its own window, whose
// longer side holds at most `maxSide` pixels.
//
// A picture longer than that is reduced: each reduced pixel stands for a square block of
// cellsPerPixel x cellsPerPixel picture pixels, counted from the top-left corner, so that the
// blocks of the last column and row may be cut short by the picture's edge. A picture that
// fits is enlarged by the largest whole factor that still fits: each of its pixels becomes
// pixelsPerCell x pixelsPerCell window pixels. One of the two factors is always 1.
struct OverviewScale {
    int64_t pictureWidth = 0;
    int64_t pictureHeight = 0;
    int64_t cellsPerPixel = 1;
    int64_t pixelsPerCell = 1;

    // The scale for a picture of the given size (none for an empty picture: all sizes 0).
    static OverviewScale ForPicture(int64_t width, int64_t height, int64_t maxSide);

    bool empty() const { return pictureWidth <= 0 || pictureHeight <= 0; }
    // The reduced picture, one pixel per block.
    int64_t reducedWidth() const;
    int64_t reducedHeight() const;
    // The window, which shows the reduced picture enlarged.
    int64_t windowWidth() const { return reducedWidth() * pixelsPerCell; }
    int64_t windowHeight() const { return reducedHeight() * pixelsPerCell; }

    // The reduced pixels whose blocks hold a part of a rectangle of picture pixels, after it is
    // clipped to the picture; empty when it misses the picture.
    PixelRect blocksMeeting(const PixelRect& picturePixels) const;
    // The window pixels that show a rectangle of reduced pixels.
    PixelRect windowRectOf(const PixelRect& reducedPixels) const;
    // The top-left window pixel of the block that shows a picture pixel.
    PixelPoint windowPixelOf(PixelPoint picturePixel) const;
    // The picture pixel a window pixel points at: the middle of the block it shows. A pixel
    // beside the window counts as the nearest one on its edge, and the middle of a block cut
    // short by the picture's edge is held on the picture.
    PixelPoint picturePixelAt(PixelPoint windowPixel) const;
};

} // namespace elev
