/*
 * Pairs key presses with the state they start from and the check of their effect. A case runs on a
 * window prepared by ReadyForKeys: its optional first step brings the window to where the key
 * matters, StateOf then takes a snapshot, the key is sent, and the check compares the window with
 * that snapshot. The snapshot has to be taken after the first step, because the flip and Delete
 * checks read the copied block from it. Small factories build the checks that differ only in a
 * value.
 */
#include "support/shortcut_cases.h"

#include "clipboard/rotate_flip.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"

#include <QTest>

namespace elev::ui {
namespace {

constexpr int32_t kW = kShortcutMapW, kH = kShortcutMapH;

// Selects first, since Command2 works on the selection, and ends with the block floating, which
// the rotate, flip and Delete cases start from. A failed QVERIFY leaves only this helper; the
// caller goes on with the failure recorded.
void CopyWholeMap(Editor& ed) {
    ed.click("Command_SelALL");
    ed.click("Command2");
    QVERIFY(ed.window().pasteLayer().floating());
}

// Compares the window's own value and the label, so a zoom that leaves the label stale fails.
void ZoomedTo(Editor& ed, int32_t zoom) {
    QCOMPARE(ed.window().zoomFactor(), zoom);
    QCOMPARE(ed.text("Label3"), QString::number(zoom));
}

// Starting step of the zoom-out cases. Without it the window would already be at 1, and their
// check would pass even if the key did nothing.
void ZoomIn(Editor& ed) {
    ed.click("Command5");
}

// zoom is captured by value, because the returned function is kept in the table long after this
// call has ended.
std::function<void(Editor&, const WindowState&)> ZoomIs(int32_t zoom) {
    return [zoom](Editor& ed, const WindowState&) { ZoomedTo(ed, zoom); };
}

// A flip key does the flip of its button (the two flips differ on the pattern map).
std::function<void(Editor&, const WindowState&)> FlippedBy(CellGrid (*flip)(const CellGrid&)) {
    // The expected block is computed from the one held before the key, so old must be the state
    // after CopyWholeMap.
    return [flip](Editor& ed, const WindowState& old) {
        QCOMPARE(ed.window().pasteLayer().buffer(), flip(old.block));
    };
}

std::function<void(Editor&, const WindowState&)> ToolIs(ToolKind kind) {
    return [kind](Editor& ed, const WindowState&) { QCOMPARE(ed.window().activeTool(), kind); };
}

// Only the pointer is captured, so name must outlive the table, as a string literal does.
std::function<void(Editor&)> BrushBox(const char* name) {
    return [name](Editor& ed) { QTest::mouseClick(ed.find<QWidget>(name), Qt::LeftButton); };
}

std::function<void(Editor&, const WindowState&)> BrushIs(BrushShape shape, uint8_t size) {
    return [shape, size](Editor& ed, const WindowState&) {
        QCOMPARE(ed.window().brush(), (Brush{shape, size}));
    };
}

// A null first step means the freshly prepared window will do. One action may have several rows,
// because keyboard layouts report it differently: Shift+[ arrives as a bracket with Shift or as a
// brace. Brush cases start from a brush the key must change: [ takes disc 5 to disc 3, and Shift+[
// takes disc 7 to square 7, keeping the size.
const KeyCase kKeyCases[] = {
    {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, "ctrl+equal", nullptr, ZoomIs(2)},
    {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, "ctrl+plus", nullptr, ZoomIs(2)},
    {"Ctrl+Shift+= (Ctrl++ on most layouts)", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier,
     "ctrl+shift+equal", nullptr, ZoomIs(2)},
    {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, "KP_Add", nullptr, ZoomIs(2)},
    {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, "ctrl+minus", ZoomIn, ZoomIs(1)},
    {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, "KP_Subtract", ZoomIn, ZoomIs(1)},
    {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, "ctrl+0",
     [](Editor& ed) { ed.window().centreViewOn({kW - 1, kH - 1}); },
     [](Editor& ed, const WindowState& old) {
         // The first step centred the view on the far corner (63, 47), so the key has to move the
         // canvas. Without this check the case would also pass if neither the key nor the button
         // did anything.
         QVERIFY(ed.window().canvas()->geometry() != old.canvas);
         const QRect moved = ed.window().canvas()->geometry();
         ed.click("Command1");
         // If the key already put the canvas where the button does, the click changes nothing.
         QCOMPARE(ed.window().canvas()->geometry(), moved); // where Center puts it
     }},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "ctrl+a", nullptr,
     [](Editor& ed, const WindowState&) {
         QVERIFY(ed.window().selection().exists());
         QVERIFY(ed.find<QWidget>("Command2")->isEnabled()); // as after "Select ALL"
     }},
    {"R", Qt::Key_R, Qt::NoModifier, "r", CopyWholeMap,
     [](Editor& ed, const WindowState&) { QCOMPARE(ed.text("Label_Rotate"), QString("1")); }},
    {"H", Qt::Key_H, Qt::NoModifier, "h", CopyWholeMap, FlippedBy(FlipBlockHorizontal)},
    {"V", Qt::Key_V, Qt::NoModifier, "v", CopyWholeMap, FlippedBy(FlipBlockVertical)},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, "Delete", CopyWholeMap,
     [](Editor& ed, const WindowState& old) {
         QVERIFY(!ed.window().pasteLayer().floating());
         QVERIFY(!ed.window().layerView()->isVisible());
         QVERIFY(!ed.find<QWidget>("Command7")->isEnabled());
         QCOMPARE(*ed.window().map(), old.map); // nothing written
         // Only the floating state ends; the copied block stays in the buffer.
         QCOMPARE(ed.window().pasteLayer().buffer(), old.block);
     }},
    {"I", Qt::Key_I, Qt::NoModifier, "i", nullptr, ToolIs(ToolKind::Pipette)},
    {"P", Qt::Key_P, Qt::NoModifier, "p", nullptr, ToolIs(ToolKind::Pencil)},
    {"F", Qt::Key_F, Qt::NoModifier, "f", nullptr, ToolIs(ToolKind::FillRectangle)},
    {"S", Qt::Key_S, Qt::NoModifier, "s", nullptr, ToolIs(ToolKind::Select)},
    {"D", Qt::Key_D, Qt::NoModifier, "d", nullptr, ToolIs(ToolKind::HeightRectangle)},
    {"E", Qt::Key_E, Qt::NoModifier, "e", nullptr, ToolIs(ToolKind::HeightPen)},
    {"B", Qt::Key_B, Qt::NoModifier, "b", nullptr, ToolIs(ToolKind::SmoothPen)},
    {"N", Qt::Key_N, Qt::NoModifier, "n", nullptr, ToolIs(ToolKind::SmoothRectangle)},
    {"M", Qt::Key_M, Qt::NoModifier, "m", nullptr, ToolIs(ToolKind::Multiplier)},
    {"[ from disc 5", Qt::Key_BracketLeft, Qt::NoModifier, "bracketleft", BrushBox("Picture_c5"),
     BrushIs(BrushShape::Disc, 3)},
    {"] from square 9", Qt::Key_BracketRight, Qt::NoModifier, "bracketright",
     BrushBox("Picture_r9"), BrushIs(BrushShape::Square, 11)},
    {"Shift+[ from disc 7", Qt::Key_BracketLeft, Qt::ShiftModifier, "shift+bracketleft",
     BrushBox("Picture_c7"), BrushIs(BrushShape::Square, 7)},
    {"Shift+[ as { from disc 3", Qt::Key_BraceLeft, Qt::ShiftModifier, "braceleft",
     BrushBox("Picture_c3"), BrushIs(BrushShape::Square, 3)},
    {"Shift+] from square 5", Qt::Key_BracketRight, Qt::ShiftModifier, "shift+bracketright",
     BrushBox("Picture_r5"), BrushIs(BrushShape::Disc, 5)},
    {"Shift+] as } from square 11", Qt::Key_BraceRight, Qt::ShiftModifier, "braceright",
     BrushBox("Picture_r11"), BrushIs(BrushShape::Disc, 11)},
    {"G", Qt::Key_G, Qt::NoModifier, "g", nullptr,
     [](Editor& ed, const WindowState&) { QVERIFY(ed.window().conveniences()->gridShown()); }},
};

} // namespace

// The values are matched to the fields of WindowState by position, so keep both in the same order.
// block and map have the same type, and swapping them would still compile. The map is copied, so
// later edits leave the snapshot alone, and one must be loaded before the call.
WindowState StateOf(Editor& ed) {
    MainWindow& w = ed.window();
    return {w.zoomFactor(),
            w.canvas()->geometry(),
            w.selection().exists(),
            w.activeTool(),
            w.brush(),
            ed.text("Label_Rotate"),
            w.pasteLayer().buffer(),
            w.pasteLayer().floating(),
            *w.map(),
            w.conveniences()->gridShown()};
}

// The view refers to a static array and stays valid for the whole run. Its std::function members
// are built during static initialisation, so call this from running tests, not from another file's
// static initialiser.
std::span<const KeyCase> ShortcutKeyCases() {
    return kKeyCases;
}

// A failed check returns early from here only, so the caller should look at
// QTest::currentTestFailed before it sends keys.
void ReadyForKeys(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    // StateOf dereferences the map, so stop here if the drop did not load it.
    QVERIFY(ed.window().map() != nullptr);
    ed.window().activateWindow();
    // Keyboard focus takes effect only in an active window, so activation is awaited before the
    // focus is set.
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    // On a button, letters such as R or P are not taken as text, as they could be in an edit box.
    ed.find<QWidget>("Command1")->setFocus();
}

} // namespace elev::ui
