/*
 * Keeps the paint value and the texts of its four boxes in step. ShowPaintCell writes the value
 * out to the boxes, and the Commit functions take a typed text in and return what the box must
 * show next. A mask exists just in the box text, not in PaintCell, so the caller has to store the
 * returned texts for MaskOf to see them.
 */
#include "tools/paint_cell.h"

#include "model/number_text.h"

namespace elev {

PaintMask MaskOf(const PaintBoxTexts& boxes) {
    return {IsMasked(boxes.height), IsMasked(boxes.texture), IsMasked(boxes.rotation),
            IsMasked(boxes.hole)};
}

std::string PaintHeightText(const PaintCell& paint, std::string_view sep) {
    return FormatHundredths(paint.height, sep);
}
std::string PaintTextureText(const PaintCell& paint) {
    // The 8-bit value is promoted to int here, so it prints as a number and not as a character.
    return std::to_string(paint.texture);
}
std::string PaintRotationText(const PaintCell& paint) {
    return std::to_string(paint.rotation);
}
std::string_view PaintHoleText(const PaintCell& paint) {
    return paint.hole ? kHoleText : kNoHoleText;
}

void ShowPaintCell(const PaintCell& paint, PaintBoxTexts& boxes, std::string_view sep) {
    if (!IsMasked(boxes.height))
        boxes.height = PaintHeightText(paint, sep);
    if (!IsMasked(boxes.texture))
        boxes.texture = PaintTextureText(paint);
    if (!IsMasked(boxes.rotation))
        boxes.rotation = PaintRotationText(paint);
    if (!IsMasked(boxes.hole))
        boxes.hole = std::string(PaintHoleText(paint));
}

std::string CommitHeightBox(std::string_view text, PaintCell& paint, std::string_view sep) {
    // Masking leaves the stored height as it was, so if the "*" is later replaced by a refused
    // text, the box shows that height again.
    if (IsMasked(text))
        return std::string(text);
    // The limits apply to hundredths: "327.67" reads as 32767 and is stored, while "400" reads as
    // 40000 and is refused.
    if (const auto v = ReadHundredths(text, sep);
        v && *v >= kPaintHeightMin && *v <= kPaintHeightMax)
        paint.height = static_cast<int32_t>(*v);
    return PaintHeightText(paint, sep);
}

std::string CommitTextureBox(std::string_view text, PaintCell& paint, std::string_view sep) {
    if (IsMasked(text))
        return std::string(text);
    // The range check keeps the cast to 8 bits exact; "63" is refused and the previous texture is
    // shown.
    if (const auto n = ReadWhole(text, sep); n && *n >= 0 && *n <= kPaintTextureMax)
        paint.texture = static_cast<uint8_t>(*n);
    return PaintTextureText(paint);
}

std::string CommitRotationBox(std::string_view text, PaintCell& paint, std::string_view sep) {
    if (IsMasked(text))
        return std::string(text);
    if (const auto n = ReadWhole(text, sep); n && *n >= 0 && *n <= kPaintRotationMax)
        paint.rotation = static_cast<uint8_t>(*n);
    return PaintRotationText(paint);
}

// The next state follows from the box text alone and not from paint.hole, which is true both for
// "Hole" and for the mask that a click makes of it.
std::string CycleHoleBox(std::string_view text, PaintCell& paint) {
    if (text == kNoHoleText) {
        paint.hole = true;
        return std::string(kHoleText);
    }
    if (text == kHoleText)
        return std::string(kMaskText);
    if (text == kMaskText) {
        paint.hole = false;
        return std::string(kNoHoleText);
    }
    return std::string(text);
}

} // namespace elev
