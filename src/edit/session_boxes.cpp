// The tool panel in the session: the paint boxes with their "*" masks, the step box, the
// multiplier's boxes and the changes of the active tool.

#include "edit/editing_session.h"
#include "tools/height_step.h"

namespace elev {

// --- the paint boxes ---

void EditingSession::writePaintBoxes(const PaintBoxTexts& texts, SessionChange& out) {
    // The mask is derived from the texts, so both are replaced together here; a path that sets a
    // box text itself, as paintBoxEdited does, has to call MaskOf again or the pencil and the fill
    // would work with a stale mask.
    paintBoxes_ = texts;
    paintMask_ = MaskOf(paintBoxes_);
    out.paintBoxes = paintBoxes_;
}

// ShowPaintCell works on a copy of the current texts, so that the session's texts, the mask and
// the change are then all updated in one place, writePaintBoxes.
void EditingSession::writeShowPaintCell(SessionChange& out) {
    PaintBoxTexts boxes = paintBoxes_;
    ShowPaintCell(paintCell_, boxes, separator());
    writePaintBoxes(boxes, out);
}

SessionChange EditingSession::showPaintCell() {
    SessionChange out;
    writeShowPaintCell(out);
    return out;
}

// The text is kept as typed, without being read into paintCell_ here. out.paintBoxes stays empty
// unless the palette's change asks for a refresh, so the window's box is not rewritten during
// typing.
SessionChange EditingSession::paintBoxEdited(PaintBox box, const std::string& text) {
    (box == PaintBox::Height    ? paintBoxes_.height
     : box == PaintBox::Texture ? paintBoxes_.texture
                                : paintBoxes_.rotation) = text;
    paintMask_ = MaskOf(paintBoxes_);
    SessionChange out;
    apply(palette_.paintBoxEdited(), out);
    return out;
}

// Only the committed box gets a new text, the one its Commit function returns; the others are
// carried over in the copy, and writePaintBoxes recomputes the mask.
SessionChange EditingSession::commitPaintBox(PaintBox box, const std::string& text) {
    const std::string sep = separator();
    PaintBoxTexts boxes = paintBoxes_;
    switch (box) {
    case PaintBox::Height:
        boxes.height = CommitHeightBox(text, paintCell_, sep);
        break;
    case PaintBox::Texture:
        boxes.texture = CommitTextureBox(text, paintCell_, sep);
        break;
    case PaintBox::Rotation:
        boxes.rotation = CommitRotationBox(text, paintCell_, sep);
        break;
    }
    SessionChange out;
    writePaintBoxes(boxes, out);
    return out;
}

SessionChange EditingSession::clickHoleBox() {
    PaintBoxTexts boxes = paintBoxes_;
    boxes.hole = CycleHoleBox(boxes.hole, paintCell_);
    SessionChange out;
    writePaintBoxes(boxes, out);
    return out;
}

// --- the step box and the multiplier's boxes ---

SessionChange EditingSession::heightStepEdited() {
    SessionChange out;
    apply(palette_.heightStepEdited(), out);
    return out;
}

// The session keeps no copy of the step box's text: the returned text goes only to the window, and
// apply rebuilds it from heightStep_ when a refresh is asked for.
SessionChange EditingSession::commitHeightStep(const std::string& text) {
    SessionChange out;
    out.heightStepBox = CommitHeightStepBox(text, heightStep_, separator());
    return out;
}

// multiplier_ is not updated while typing; rectangleTool reads it from these two texts at the
// press, so a press made before the box is committed still starts from what was typed.
SessionChange EditingSession::multiplierBoxEdited(MultiplierBox box, const std::string& text) {
    (box == MultiplierBox::Zero ? multiplierZeroText_ : multiplierFactorText_) = text;
    SessionChange out;
    apply(palette_.multiplierBoxEdited(), out);
    return out;
}

SessionChange EditingSession::commitMultiplierBox(MultiplierBox box, const std::string& text) {
    SessionChange out;
    if (box == MultiplierBox::Zero) {
        multiplierZeroText_ = CommitMultiplierZeroBox(text, multiplier_.zero, separator());
        out.multiplierZeroBox = multiplierZeroText_;
    } else {
        multiplierFactorText_ = CommitMultiplierFactorBox(text, multiplier_.factor, separator());
        out.multiplierFactorBox = multiplierFactorText_;
    }
    return out;
}

SessionChange EditingSession::showMultiplierBoxes() {
    SessionChange out;
    multiplierZeroText_ = ShowMultiplierZero(multiplier_.zero, separator());
    multiplierFactorText_ = ShowMultiplierFactor(multiplier_.factor, separator());
    out.multiplierZeroBox = multiplierZeroText_;
    out.multiplierFactorBox = multiplierFactorText_;
    return out;
}

// --- the tool palette ---

// The state parts of a change of the active tool, in the palette's order; the window shows
// the rest.
void EditingSession::apply(const ToolChange& c, SessionChange& out) {
    if (!c.anything())
        return;
    if (c.clearSelHandle)
        selection_.clearHandle();
    if (c.clearPasteAndShiftTexts) {
        // An empty string blanks the text in the window; an unset optional would leave the old one
        // standing.
        out.pasteInfo = std::string();
        out.shiftInfo = std::string();
    }
    switch (c.refresh) {
    case BoxRefresh::PaintBoxes:
        writeShowPaintCell(out);
        break;
    case BoxRefresh::HeightStepBox:
        out.heightStepBox = HeightStepText(heightStep_, separator());
        break;
    case BoxRefresh::MultiplierBoxes: {
        // Only the two box fields are taken over: assigning the whole change to out would lose
        // what is already there, such as the texts blanked above.
        const SessionChange boxes = showMultiplierBoxes();
        out.multiplierZeroBox = boxes.multiplierZeroBox;
        out.multiplierFactorBox = boxes.multiplierFactorBox;
        break;
    }
    case BoxRefresh::None:
        break;
    }
    if (c.showPaintCell)
        writeShowPaintCell(out);
    // Appended rather than assigned, so that several changes applied to one out would reach the
    // window in order.
    out.toolChanges.push_back(c);
}

SessionChange EditingSession::chooseTool(ToolKind kind) {
    SessionChange out;
    apply(palette_.chooseTool(kind), out);
    return out;
}

SessionChange EditingSession::dropTool(ToolKind kind) {
    SessionChange out;
    apply(palette_.dropTool(kind), out);
    return out;
}

SessionChange EditingSession::clickPressedPicture(ToolKind kind) {
    SessionChange out;
    apply(palette_.clickPressedPicture(kind), out);
    return out;
}

} // namespace elev
