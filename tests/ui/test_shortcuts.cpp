// The keyboard shortcuts: each does what its button or palette box does while no text box
// has the focus, and nothing while one has it; F1 lists them all.

#include "clipboard/rotate_flip.h"
#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/shortcut_list.h"
#include "ui/shortcuts_window.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace elev;
using namespace elev::ui;

namespace {

constexpr int32_t kW = 64, kH = 48; // the test map: x 0 .. 63, y 0 .. 47

// What a shortcut can change, taken before and after a key.
struct WindowState {
    int32_t zoom;
    QRect canvas;
    bool selected;
    ToolKind tool;
    Brush brush;
    QString rotation;
    CellGrid block;
    bool grid;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

WindowState StateOf(Editor& ed) {
    MainWindow& w = ed.window();
    return {w.zoomFactor(),
            w.canvas()->geometry(),
            w.selection().exists(),
            w.activeTool(),
            w.brush(),
            ed.text("Label_Rotate"),
            w.pasteLayer().buffer(),
            w.conveniences()->gridShown()};
}

void CopyWholeMap(Editor& ed) {
    ed.click("Command_SelALL");
    ed.click("Command2");
    QVERIFY(ed.window().pasteLayer().floating());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(Editor&)> before; // brings the window to where the key has an effect
    std::function<void(Editor&, const WindowState& old)> check;
};

void ZoomedTo(Editor& ed, int32_t zoom) {
    QCOMPARE(ed.window().zoomFactor(), zoom);
    QCOMPARE(ed.text("Label3"), QString::number(zoom));
}

void ZoomIn(Editor& ed) {
    ed.click("Command5");
}

// A flip key does the flip of its button (the two flips differ on the pattern map).
std::function<void(Editor&, const WindowState&)> FlippedBy(CellGrid (*flip)(const CellGrid&)) {
    return [flip](Editor& ed, const WindowState& old) {
        QCOMPARE(ed.window().pasteLayer().buffer(), flip(old.block));
    };
}

std::function<void(Editor&, const WindowState&)> ToolIs(ToolKind kind) {
    return [kind](Editor& ed, const WindowState&) { QCOMPARE(ed.window().activeTool(), kind); };
}

std::function<void(Editor&)> BrushBox(const char* name) {
    return [name](Editor& ed) { QTest::mouseClick(ed.find<QWidget>(name), Qt::LeftButton); };
}

std::function<void(Editor&, const WindowState&)> BrushIs(BrushShape shape, uint8_t size) {
    return [shape, size](Editor& ed, const WindowState&) {
        QCOMPARE(ed.window().brush(), (Brush{shape, size}));
    };
}

const KeyCase kKeyCases[] = {
    {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, nullptr,
     [](Editor& ed, const WindowState&) { ZoomedTo(ed, 2); }},
    {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, nullptr,
     [](Editor& ed, const WindowState&) { ZoomedTo(ed, 2); }},
    {"Ctrl+Shift+= (Ctrl++ on most layouts)", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier,
     nullptr, [](Editor& ed, const WindowState&) { ZoomedTo(ed, 2); }},
    {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, nullptr,
     [](Editor& ed, const WindowState&) { ZoomedTo(ed, 2); }},
    {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, ZoomIn,
     [](Editor& ed, const WindowState&) { ZoomedTo(ed, 1); }},
    {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, ZoomIn,
     [](Editor& ed, const WindowState&) { ZoomedTo(ed, 1); }},
    {"Ctrl+0", Qt::Key_0, Qt::ControlModifier,
     [](Editor& ed) {
         ed.window().centreViewOn({kW - 1, kH - 1});
     },
     [](Editor& ed, const WindowState& old) {
         QVERIFY(ed.window().canvas()->geometry() != old.canvas);
         const QRect moved = ed.window().canvas()->geometry();
         ed.click("Command1");
         QCOMPARE(ed.window().canvas()->geometry(), moved); // where Center puts it
     }},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, nullptr,
     [](Editor& ed, const WindowState&) {
         QVERIFY(ed.window().selection().exists());
         QVERIFY(ed.find<QWidget>("Command2")->isEnabled()); // as after "Select ALL"
     }},
    {"R", Qt::Key_R, Qt::NoModifier, CopyWholeMap,
     [](Editor& ed, const WindowState&) { QCOMPARE(ed.text("Label_Rotate"), QString("1")); }},
    {"H", Qt::Key_H, Qt::NoModifier, CopyWholeMap, FlippedBy(FlipBlockHorizontal)},
    {"V", Qt::Key_V, Qt::NoModifier, CopyWholeMap, FlippedBy(FlipBlockVertical)},
    {"I", Qt::Key_I, Qt::NoModifier, nullptr, ToolIs(ToolKind::Pipette)},
    {"P", Qt::Key_P, Qt::NoModifier, nullptr, ToolIs(ToolKind::Pencil)},
    {"F", Qt::Key_F, Qt::NoModifier, nullptr, ToolIs(ToolKind::FillRectangle)},
    {"S", Qt::Key_S, Qt::NoModifier, nullptr, ToolIs(ToolKind::Select)},
    {"D", Qt::Key_D, Qt::NoModifier, nullptr, ToolIs(ToolKind::HeightRectangle)},
    {"E", Qt::Key_E, Qt::NoModifier, nullptr, ToolIs(ToolKind::HeightPen)},
    {"B", Qt::Key_B, Qt::NoModifier, nullptr, ToolIs(ToolKind::SmoothPen)},
    {"N", Qt::Key_N, Qt::NoModifier, nullptr, ToolIs(ToolKind::SmoothRectangle)},
    {"M", Qt::Key_M, Qt::NoModifier, nullptr, ToolIs(ToolKind::Multiplier)},
    {"[ from disc 5", Qt::Key_BracketLeft, Qt::NoModifier, BrushBox("Picture_c5"),
     BrushIs(BrushShape::Disc, 3)},
    {"] from square 9", Qt::Key_BracketRight, Qt::NoModifier, BrushBox("Picture_r9"),
     BrushIs(BrushShape::Square, 11)},
    {"Shift+[ from disc 7", Qt::Key_BracketLeft, Qt::ShiftModifier, BrushBox("Picture_c7"),
     BrushIs(BrushShape::Square, 7)},
    {"Shift+[ as { from disc 3", Qt::Key_BraceLeft, Qt::ShiftModifier, BrushBox("Picture_c3"),
     BrushIs(BrushShape::Square, 3)},
    {"Shift+] from square 5", Qt::Key_BracketRight, Qt::ShiftModifier, BrushBox("Picture_r5"),
     BrushIs(BrushShape::Disc, 5)},
    {"Shift+] as } from square 11", Qt::Key_BraceRight, Qt::ShiftModifier, BrushBox("Picture_r11"),
     BrushIs(BrushShape::Disc, 11)},
    {"G", Qt::Key_G, Qt::NoModifier, nullptr,
     [](Editor& ed, const WindowState&) { QVERIFY(ed.window().conveniences()->gridShown()); }},
};

// A new window with the test map, active, the keyboard focus on a button.
void Ready(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    QVERIFY(ed.window().map() != nullptr);
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
}

} // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT
  private slots:
    void keyActsWithoutABoxFocused_data();
    void keyActsWithoutABoxFocused();
    void keyWaitsWhileABoxHasTheFocus_data();
    void keyWaitsWhileABoxHasTheFocus();
    void brushSizeStopsAtBothEnds();
    void keyOfTheActiveToolLeavesItOn();
    void keysOfDisabledButtonsDoNothing();
    void keysWaitDuringAPenStroke();
    void f1ListsEveryShortcut();
};

static void KeyCaseTable() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kKeyCases)); ++i)
        QTest::newRow(kKeyCases[i].name) << i;
}

void ShortcutsTest::keyActsWithoutABoxFocused_data() {
    KeyCaseTable();
}

void ShortcutsTest::keyActsWithoutABoxFocused() {
    QFETCH(int, index);
    const KeyCase& c = kKeyCases[index];
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    if (c.before)
        c.before(ed);
    ed.find<QWidget>("Command1")->setFocus();
    const WindowState old = StateOf(ed);
    QTest::keyClick(&ed.window(), c.key, c.modifiers);
    c.check(ed, old);
}

void ShortcutsTest::keyWaitsWhileABoxHasTheFocus_data() {
    KeyCaseTable();
}

void ShortcutsTest::keyWaitsWhileABoxHasTheFocus() {
    QFETCH(int, index);
    const KeyCase& c = kKeyCases[index];
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    if (c.before)
        c.before(ed);
    for (const char* name : {"Text_color1_Hgt", "Text_Hgt", "Text_Multiplier"}) {
        auto* box = ed.find<QLineEdit>(name);
        box->setFocus();
        QVERIFY(box->hasFocus());
        const WindowState old = StateOf(ed);
        QTest::keyClick(box, c.key, c.modifiers); // typed where the user types
        QVERIFY2(StateOf(ed) == old, name);
    }
}

void ShortcutsTest::brushSizeStopsAtBothEnds() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    for (uint8_t size : {3, 5, 7, 9, 11, 11}) {
        QTest::keyClick(&ed.window(), Qt::Key_BracketRight);
        QCOMPARE(ed.window().brush().size, size);
    }
    for (uint8_t size : {9, 7, 5, 3, 1, 1}) {
        QTest::keyClick(&ed.window(), Qt::Key_BracketLeft);
        QCOMPARE(ed.window().brush().size, size);
    }
}

void ShortcutsTest::keyOfTheActiveToolLeavesItOn() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    QTest::keyClick(&ed.window(), Qt::Key_P);
    QTest::keyClick(&ed.window(), Qt::Key_P);
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    QTest::keyClick(&ed.window(), Qt::Key_F); // another letter changes the tool as a click does
    QCOMPARE(ed.window().activeTool(), ToolKind::FillRectangle);
    QVERIFY(ed.find<QWidget>("Command_Pencil")->isVisible());
}

void ShortcutsTest::keysOfDisabledButtonsDoNothing() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
    // no map: zoom, Select ALL and the block's keys have nothing to act on
    for (auto [key, mods] : {std::pair{Qt::Key_Equal, Qt::ControlModifier},
                             {Qt::Key_A, Qt::ControlModifier},
                             {Qt::Key_R, Qt::NoModifier},
                             {Qt::Key_H, Qt::NoModifier},
                             {Qt::Key_V, Qt::NoModifier}})
        QTest::keyClick(&ed.window(), key, mods);
    QCOMPARE(ed.window().zoomFactor(), 1);
    QVERIFY(!ed.window().selection().exists());
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    QVERIFY(ed.boxes.shown.empty());
}

void ShortcutsTest::keysWaitDuringAPenStroke() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    QTest::keyClick(&ed.window(), Qt::Key_P);
    ed.press(ed.cellPixel(10, 10));
    const WindowState during = StateOf(ed);
    for (Qt::Key k : {Qt::Key_E, Qt::Key_BracketRight, Qt::Key_G})
        QTest::keyClick(&ed.window(), k);
    QTest::keyClick(&ed.window(), Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(StateOf(ed) == during);
    ed.release(ed.cellPixel(10, 10));
    QTest::keyClick(&ed.window(), Qt::Key_E); // after the release they act again
    QCOMPARE(ed.window().activeTool(), ToolKind::HeightPen);
}

void ShortcutsTest::f1ListsEveryShortcut() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    QTest::keyClick(&ed.window(), Qt::Key_F1);
    ShortcutsWindow* list = ed.window().conveniences()->shortcutsWindow();
    QTRY_VERIFY(list->isVisible());
    QStringList keys;
    for (int row = 0; row < list->table()->rowCount(); ++row)
        keys << list->table()->item(row, 0)->text();
    QCOMPARE(keys.size(), int(ShortcutLines().size()));
    // the window's own keys and the wheel are listed with the new ones
    for (const char* k :
         {"Ctrl+S", "Ctrl+Z", "Ctrl+C", "Ctrl+V", "Ctrl+Q", "Escape",  "Mouse wheel",
          "Ctrl+O", "Ctrl+G", "Ctrl+0", "Ctrl+A", "G",      "F1",      "F2",
          "R",      "H",      "V",      "[",      "]",      "Shift+[", "Shift+]"})
        QVERIFY2(keys.contains(QString::fromLatin1(k)), k);
    // one letter for each of the nine tools, no letter twice
    QStringList letters;
    for (const ShortcutLine& line : ShortcutLines())
        if (QString::fromLatin1(line.keys).size() == 1)
            letters << QString::fromLatin1(line.keys);
    QCOMPARE(letters.removeDuplicates(), 0);
    for (const char* tool : {"Pipette", "Pencil", "Fill Rectangle", "Select", "Height Rectangle",
                             "Height Pen", "Smooth Pen", "Smooth Rectangle", "Multiplier"}) {
        bool found = false;
        for (int row = 0; row < list->table()->rowCount(); ++row)
            found = found || list->table()->item(row, 1)->text() == QLatin1String(tool);
        QVERIFY2(found, tool);
    }
}

QTEST_MAIN(ShortcutsTest)
#include "test_shortcuts.moc"
