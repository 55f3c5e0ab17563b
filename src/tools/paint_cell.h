#pragma once

#include "model/cell.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace elev {

// The value the pencil and the fill rectangle paint and the pipette picks up. Typed values
// stay within the boxes' ranges; picked values may be any cell's.
struct PaintCell {
    int32_t height = 0; // stored units, 1/100 of the shown value
    uint8_t texture = 0;
    uint8_t rotation = 0;
    bool hole = false;

    friend bool operator==(const PaintCell&, const PaintCell&) = default;
};

// Ranges a typed value must lie in; anything else is refused and the box shows the stored value.
inline constexpr int32_t kPaintHeightMin = -32768;
inline constexpr int32_t kPaintHeightMax = 32767;
inline constexpr int32_t kPaintTextureMax = 62;
inline constexpr int32_t kPaintRotationMax = 3;

// A box whose text is exactly this is masked: the paint tools leave that attribute alone.
inline constexpr std::string_view kMaskText = "*";
inline constexpr std::string_view kHoleText = "Hole";
inline constexpr std::string_view kNoHoleText = "No Hole";

// Exactly "*", without blanks.
inline bool IsMasked(std::string_view boxText) {
    return boxText == kMaskText;
}

// Which attributes the paint tools must leave alone, read from the four boxes' texts.
struct PaintMask {
    bool height = false;
    bool texture = false;
    bool rotation = false;
    bool hole = false;

    bool all() const { return height && texture && rotation && hole; }
    friend bool operator==(const PaintMask&, const PaintMask&) = default;
};

// The texts of the four paint boxes (H, T, R and the read-only Hole box), as the window shows
// them. The window keeps these in step with its text boxes.
struct PaintBoxTexts {
    std::string height = "0";
    std::string texture = "0";
    std::string rotation = "0";
    std::string hole = std::string(kNoHoleText);

    friend bool operator==(const PaintBoxTexts&, const PaintBoxTexts&) = default;
};

PaintMask MaskOf(const PaintBoxTexts& boxes);

// ShowPaintCell: writes the stored values into every box that is not masked (height / 100,
// texture, rotation, "Hole"/"No Hole"); masked boxes keep their "*".
void ShowPaintCell(const PaintCell& paint, PaintBoxTexts& boxes, std::string_view decimalSeparator);

// The texts the boxes show for the stored values.
std::string PaintHeightText(const PaintCell& paint, std::string_view decimalSeparator);
std::string PaintTextureText(const PaintCell& paint);
std::string PaintRotationText(const PaintCell& paint);
std::string_view PaintHoleText(const PaintCell& paint);

// Commit of a box when the keyboard focus leaves it. Each takes the box's text, stores the value
// when the text reads as a number within the field's range, and returns the text the box shows
// afterwards: "*" stays "*" (still masked), anything else becomes the stored value's text, so a
// refused text is reverted. A blank before the "*" is not a mask.
std::string CommitHeightBox(std::string_view text, PaintCell& paint,
                            std::string_view decimalSeparator);
std::string CommitTextureBox(std::string_view text, PaintCell& paint,
                             std::string_view decimalSeparator);
std::string CommitRotationBox(std::string_view text, PaintCell& paint,
                              std::string_view decimalSeparator);

// A click on the Hole box: "No Hole" -> "Hole" (hole on), "Hole" -> "*" (masked, hole stays
// on), "*" -> "No Hole" (hole off). Any other text is returned unchanged and nothing changes.
std::string CycleHoleBox(std::string_view text, PaintCell& paint);

// The pipette's pick: the cell's four attributes become the paint value.
inline PaintCell PaintCellOf(const Cell& c) {
    return {c.height, c.texture, c.rotation, c.hole};
}

} // namespace elev
