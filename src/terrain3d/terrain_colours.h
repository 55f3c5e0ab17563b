#pragma once

#include "render/cell_colour.h"
#include "terrain3d/camera.h"

#include <cstdint>
#include <vector>

namespace elev::terrain3d {

// The colour table the fragment shader looks cells up in, built from the canvas's own tables
// so that the 3D view colours a cell as the 2D canvas does. 256 x 256 entries of four bytes
// (red, green, blue, 255): by held height + 32768 for the height colourings, by texture for
// the texture colouring. Holes are not drawn and have no entry.
inline constexpr int32_t kColourTableSide = 256;
std::vector<uint32_t> ColourTable(MapMode mode, int32_t zeroLevel);
// Whether the table is looked up by texture rather than by height.
inline bool ByTexture(MapMode mode) { return mode == MapMode::Texture; }
// The colour of a cell whose height was held (the shaders' kOutOfRangeBit): the colour
// colouring draws such heights black; in the gray one the held height has the same colour.
inline bool OutOfRangeIsBlack(MapMode mode) { return mode == MapMode::ColourHeight; }

// The light: a direction towards it (from the south-east, high up) and the part of a colour
// that the ambient light keeps in the shade.
Vec3 LightDirection();
inline constexpr double kAmbient = 0.45;
// The factor a colour is multiplied by for a surface with this (unit) normal.
double Shade(Vec3 normal);
// A colour 0xRRGGBB as the view draws it on a surface with that normal.
uint32_t ShadedColour(uint32_t rgb, Vec3 normal);

} // namespace elev::terrain3d
