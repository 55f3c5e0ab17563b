// The Select tool, its handles, Copy into the paste layer, the layer's move in whole cells,
// Rotate and the flips, Paste and its Undo, and the keyboard's Ctrl+C, Ctrl+V and Ctrl+Z,
// all driven by mouse events on the canvas and on the layer.

#include "render/cell_colour.h"
#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/size_dialog.h"
#include "ui/map_canvas.h"
#include "ui/viewport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace elev;
using namespace elev::ui;

class ClipboardTest : public QObject {
    Q_OBJECT
  private slots:
    void dragMakesTheSelectionItsOutlineAndText();
    void everyKindOfHandleIsFoundAndDragged();
    void selectAllWaitsForAMapAndTakesItWhole();
    void copyFloatsTheBlockOverTheSelection();
    void layerLooksTheSameAtEveryZoomAndAfterPanning();
    void layerMovesInWholeCellsFromEitherHalfOfACell();
    void layerStopsOverlappingTheMapByOneColumn();
    void rotateAndFlipsGrowTheBlockAndCountTurns();
    void pasteWritesTheMapAndUndoTakesItBack();
    void deleteDropsTheBlockUnwrittenAndLeavesTheUndo();
    void readingAnotherMapEndsLayerAndSelection();
    void keyboardRunsOnlyEnabledCommands();
    void sizeChangeOfTheSameExtentMovesPointerLayerAndSelection();
    void strokeBegunOnTheMapStaysOnTheMapUnderTheLayer();
    void everyCommandOnThinMapsAndAtTheEndsOfTheRange_data();
    void everyCommandOnThinMapsAndAtTheEndsOfTheRange();
    void copyAndSmoothingShortOfMemoryChangeNothing();
    void anEditWhoseUndoDoesNotFitGoesAheadWithoutIt();
};

namespace {

constexpr int32_t kW = 64, kH = 48; // the test map: x 0 .. 63, y 0 .. 47

void LoadMap(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    QVERIFY(ed.window().map() != nullptr);
}

// Hover into the start cell (so that the next move counts), press, drag, release.
void Drag(Editor& ed, CellPoint from, CellPoint to) {
    ed.move(ed.cellPixel(int32_t(from.x), int32_t(from.y)));
    ed.press(ed.cellPixel(int32_t(from.x), int32_t(from.y)));
    ed.move(ed.cellPixel(int32_t(to.x), int32_t(to.y)), Qt::LeftButton);
    ed.release(ed.cellPixel(int32_t(to.x), int32_t(to.y)));
}

SelectionRect Rect(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    return {minX, maxX, minY, maxY};
}

QWidget* Layer(Editor& ed) {
    return ed.find<QWidget>("Picture3");
}

// A canvas pixel as a pixel of the layer where the layer is now.
QPoint OnLayer(Editor& ed, QPoint canvasPixel) {
    return canvasPixel - Layer(ed)->pos();
}

QRgb ColourOf(const MainWindow& w, const Cell& c) {
    return PackArgb(CellColour(c, w.mapMode(), w.zeroLevel()));
}

bool Enabled(Editor& ed, const char* name) {
    return ed.find<QWidget>(name)->isEnabled();
}

} // namespace

void ClipboardTest::dragMakesTheSelectionItsOutlineAndText() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    QVERIFY(!Enabled(ed, "Command2"));
    Drag(ed, {5, 5}, {2, 8});
    const Selection& sel = ed.window().selection();
    QVERIFY(sel.exists());
    QCOMPARE(sel.rect(), Rect(2, 5, 5, 8));
    QCOMPARE(sel.outline(), (OutlineBox{6, 9, 4, 4}));
    QCOMPARE(ed.text("Text_Copy"), QStringLiteral(" N 8 - W 5   N 5 - W 2"));
    QVERIFY(Enabled(ed, "Command2"));
    // SelRec runs along the outer edges of the selected cells, dotted in dark green
    const QPoint corner = ed.cellPixel(5, 8);
    QCOMPARE(ed.canvasPixel(corner), qRgb(0, 128, 0));
    QCOMPARE(ed.canvasPixel(corner + QPoint(1, 1)), ExpectedColour(ed.window(), 4, 7));

    // A press away from the handles hides the outline; the old rectangle stays for Copy.
    ed.move(ed.cellPixel(40, 30));
    ed.press(ed.cellPixel(40, 30));
    ed.release(ed.cellPixel(40, 30));
    QVERIFY(!sel.outlineVisible());
    QCOMPARE(sel.rect(), Rect(2, 5, 5, 8));
    QVERIFY(Enabled(ed, "Command2"));
    QCOMPARE(ed.canvasPixel(corner), ExpectedColour(ed.window(), 5, 8));
}

void ClipboardTest::everyKindOfHandleIsFoundAndDragged() {
    struct Case {
        const char* name;
        SelectionRect start; // made by a drag from its north-west to its south-east corner
        CellPoint hover;
        SelHandle handle;
        Qt::CursorShape pointer;
        CellPoint dragTo;
        SelectionRect after;
    };
    const SelectionRect mid = Rect(10, 20, 10, 20);
    const SelectionRect top = Rect(10, 20, 40, kH - 1); // along the map's north edge
    const Case cases[] = {
        {"n ring", mid, {15, 21}, SelHandle::N, Qt::SizeVerCursor, {15, 25}, Rect(10, 20, 10, 24)},
        {"s ring", mid, {15, 9}, SelHandle::S, Qt::SizeVerCursor, {15, 5}, Rect(10, 20, 6, 20)},
        {"w ring", mid, {21, 15}, SelHandle::W, Qt::SizeHorCursor, {30, 15}, Rect(10, 29, 10, 20)},
        {"e ring", mid, {9, 15}, SelHandle::E, Qt::SizeHorCursor, {12, 15}, Rect(13, 20, 10, 20)},
        {"nw ring",
         mid,
         {21, 21},
         SelHandle::NW,
         Qt::SizeFDiagCursor,
         {25, 23},
         Rect(10, 24, 10, 22)},
        {"se ring", mid, {9, 9}, SelHandle::SE, Qt::SizeFDiagCursor, {7, 8}, Rect(8, 20, 9, 20)},
        {"se own corner",
         mid,
         {10, 10},
         SelHandle::SE,
         Qt::SizeFDiagCursor,
         {12, 14},
         Rect(13, 20, 15, 20)},
        {"ne ring", mid, {9, 21}, SelHandle::NE, Qt::SizeBDiagCursor, {5, 30}, Rect(6, 20, 10, 29)},
        {"sw ring", mid, {21, 9}, SelHandle::SW, Qt::SizeBDiagCursor, {40, 2}, Rect(10, 39, 3, 20)},
        {"n below the bottom row",
         mid,
         {15, 21},
         SelHandle::N,
         Qt::SizeVerCursor,
         {15, 3},
         Rect(10, 20, 10, 10)},
        {"w past the map's west edge",
         mid,
         {21, 15},
         SelHandle::W,
         Qt::SizeHorCursor,
         {70, 15},
         Rect(10, kW - 1, 10, 20)},
        {"n on the map's top row",
         top,
         {15, kH - 1},
         SelHandle::N,
         Qt::SizeVerCursor,
         {15, 44},
         Rect(10, 20, 40, 43)},
        {"no handle inside", mid, {15, 15}, SelHandle::None, Qt::BitmapCursor, {15, 15}, mid},
    };
    for (const Case& c : cases) {
        TestFolder folder;
        Editor ed(folder);
        LoadMap(ed, folder);
        ed.click("Command_Select");
        Drag(ed, {c.start.maxX, c.start.maxY}, {c.start.minX, c.start.minY});
        const Selection& sel = ed.window().selection();
        QCOMPARE(sel.rect(), c.start);
        ed.move(ed.cellPixel(40, 40)); // away first: a move within the last cell is dropped
        ed.move(ed.cellPixel(int32_t(c.hover.x), int32_t(c.hover.y)));
        QVERIFY2(sel.handle() == c.handle, c.name);
        QVERIFY2(ed.window().viewport()->cursor().shape() == c.pointer, c.name);
        if (c.handle == SelHandle::None)
            continue;
        ed.press(ed.cellPixel(int32_t(c.hover.x), int32_t(c.hover.y)));
        QVERIFY2(sel.outlineVisible(), c.name); // a press on a handle keeps the outline
        ed.move(ed.cellPixel(int32_t(c.dragTo.x), int32_t(c.dragTo.y)), Qt::LeftButton);
        ed.release(ed.cellPixel(int32_t(c.dragTo.x), int32_t(c.dragTo.y)));
        QVERIFY2(sel.rect() == c.after, c.name);
        QCOMPARE(sel.outline(), OutlineOf(c.after));
        QCOMPARE(ed.text("Text_Copy"), QString::fromStdString(TextForCopy(c.after)));
    }
}

void ClipboardTest::selectAllWaitsForAMapAndTakesItWhole() {
    TestFolder folder;
    Editor ed(folder);
    ed.click("Command_SelALL");
    QVERIFY(!ed.window().selection().exists());
    QVERIFY(!Enabled(ed, "Command2"));
    LoadMap(ed, folder);
    ed.click("Command_SelALL");
    QVERIFY(ed.window().selection().exists());
    QCOMPARE(ed.window().selection().rect(), Rect(0, kW - 1, 0, kH - 1));
    QCOMPARE(ed.window().selection().outline(), (OutlineBox{kW, kH, kW, kH}));
    QVERIFY(Enabled(ed, "Command2"));
    QCOMPARE(ed.text("Text_Copy"), QString()); // left as it was
    QCOMPARE(ed.canvasPixel(QPoint(0, 0)), qRgb(0, 128, 0));
}

void ClipboardTest::copyFloatsTheBlockOverTheSelection() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {5, 8}, {2, 5});
    ed.click("Command2");
    const PasteLayer& layer = ed.window().pasteLayer();
    QCOMPARE(layer.buffer().width(), 4);
    QCOMPARE(layer.buffer().height(), 4);
    QCOMPARE(layer.buffer().at(0, 0), ed.window().map()->at(2, 5));
    QCOMPARE(layer.buffer().at(3, 3), ed.window().map()->at(5, 8));
    QCOMPARE(layer.geometry(), (OutlineBox{6, 9, 4, 4}));
    QVERIFY(Layer(ed)->isVisible());
    QCOMPARE(Layer(ed)->geometry(), QRect(ed.cellPixel(5, 8), QSize(4, 4)));
    const QString corners = QStringLiteral(" N 8 - W 5   N 5 - W 2");
    QCOMPARE(ed.text("Text_Paste"), corners);
    QCOMPARE(ed.text("Text_Copy"), corners);
    QCOMPARE(ed.text("Text_Shift"), QStringLiteral("N 0  W 0"));
    for (const char* name : {"Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(Enabled(ed, name), name);
    QVERIFY(ed.window().saveDialog()->saveFragmentButton()->isEnabled());
    // Copy switches the Select tool off; the selection outline stays under the layer.
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    QVERIFY(ed.find<QWidget>("Command_Select")->isVisible());
    QVERIFY(!ed.find<QWidget>("Image3")->isVisible());
    QCOMPARE(ed.window().viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(ed.window().selection().outlineVisible());
    // PasteRec along the layer's edge, dotted in dark red
    QCOMPARE(ed.widgetPixel(Layer(ed), QPoint(0, 0)), qRgb(128, 0, 0));
    // over the layer no coordinates show, not even the canvas's tooltip through it
    QVERIFY(!ed.window().canvas()->toolTip().isEmpty());
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), Layer(ed)->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(Layer(ed), &help);
    QVERIFY(!QToolTip::isVisible());
}

void ClipboardTest::layerLooksTheSameAtEveryZoomAndAfterPanning() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {30, 30}, {20, 22});
    ed.click("Command2");
    const MainWindow& w = ed.window();
    const CellGrid& block = w.pasteLayer().buffer();
    auto check = [&](int z) {
        QCOMPARE(w.zoomFactor(), z);
        QCOMPARE(Layer(ed)->geometry(), QRect(ed.cellPixel(30, 30), QSize(11 * z, 9 * z)));
        for (auto [i, j] : {std::pair{1, 1}, {5, 3}, {9, 7}, {3, 6}}) {
            const QPoint first((block.maxX() - i) * z, (block.maxY() - j) * z);
            for (QPoint p : {first, first + QPoint(z - 1, z - 1)})
                QCOMPARE(ed.widgetPixel(Layer(ed), p), ColourOf(w, block.at(i, j)));
        }
    };
    check(1);
    ed.click("Command5");
    ed.click("Command5");
    check(4);
    // a right-drag on the canvas away from the layer pans both together
    const QPoint grab = ed.cellPixel(50, 10);
    ed.press(grab, Qt::RightButton);
    ed.move(grab + QPoint(-37, 21), Qt::RightButton);
    ed.release(grab + QPoint(-37, 21), Qt::RightButton);
    check(4);
    ed.click("Command5");
    check(8);
}

void ClipboardTest::layerMovesInWholeCellsFromEitherHalfOfACell() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {30, 30}, {20, 22}); // 11 x 9 cells, L = 31, T = 31
    ed.click("Command2");
    ed.click("Command5");
    ed.click("Command5"); // zoom 4: a cell's eastern half is its right two pixel columns
    const PasteLayer& layer = ed.window().pasteLayer();
    auto grabAndMove = [&](int32_t cellX, int32_t cellY, int column, QPoint by) {
        const QPoint at = ed.cellPixel(cellX, cellY) + QPoint(column, 3);
        ed.pressOn(Layer(ed), OnLayer(ed, at), Qt::RightButton);
        ed.moveOn(Layer(ed), OnLayer(ed, at + by), Qt::RightButton);
        ed.releaseOn(Layer(ed), OnLayer(ed, at + by), Qt::RightButton);
    };
    // eastern half, one cell west: one cell west
    grabAndMove(25, 26, 3, QPoint(-4, 0));
    QCOMPARE(layer.left(), 32);
    QCOMPARE(layer.top(), 31);
    QCOMPARE(ed.text("Text_Shift"), QStringLiteral("N 0  W 1"));
    QCOMPARE(ed.text("Text_Paste"), QString::fromStdString(TextForPaste(layer)));
    QCOMPARE(Layer(ed)->geometry().topLeft(), ed.cellPixel(31, 30));
    // western half, one cell east: two cells east
    grabAndMove(26, 26, 0, QPoint(4, 0));
    QCOMPARE(layer.left(), 30);
    QCOMPARE(ed.text("Text_Shift"), QStringLiteral("N 0  E 1"));
    // western half, one cell west: stays
    grabAndMove(25, 26, 0, QPoint(-4, 0));
    QCOMPARE(layer.left(), 30);
    // southern half, three cells north: three north
    grabAndMove(25, 26, 3, QPoint(0, -12));
    QCOMPARE(layer.top(), 34);
    QCOMPARE(ed.text("Text_Shift"), QStringLiteral("N 3  E 1"));
    QCOMPARE(ed.text("Text_Paste"), QStringLiteral(" N 33 - W 29   N 25 - W 19"));
    // after the right button the pointer is the active tool's again (none: the arrow)
    QCOMPARE(ed.window().viewport()->cursor().shape(), Qt::ArrowCursor);
    // the cell info over the layer names the element's values without coordinates
    ed.moveOn(Layer(ed), QPoint(1, 1));
    const Cell& nw = layer.buffer().at(layer.u1(), layer.u2());
    QVERIFY(ed.text("Text_Cell_Info").startsWith(QStringLiteral("              H ")));
    QVERIFY(ed.text("Text_Cell_Info").endsWith(nw.hole ? "     Hole" : "     No Hole"));
}

void ClipboardTest::layerStopsOverlappingTheMapByOneColumn() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {12, 12}, {10, 10});
    ed.click("Command2");
    const PasteLayer& layer = ed.window().pasteLayer();
    const QPoint at = ed.cellPixel(11, 11);
    ed.pressOn(Layer(ed), OnLayer(ed, at), Qt::RightButton);
    ed.moveOn(Layer(ed), OnLayer(ed, at + QPoint(500, -500)), Qt::RightButton); // far east, north
    ed.releaseOn(Layer(ed), OnLayer(ed, at + QPoint(500, -500)), Qt::RightButton);
    QCOMPARE(layer.left(), 1);     // its westmost column on MinX
    QCOMPARE(layer.top(), kH + 2); // its southmost row on MaxY
    const CellGrid before = *ed.window().map();
    ed.click("Command7");
    // only the one element over the map's corner is written
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            if (x != 0 || y != kH - 1)
                QCOMPARE(ed.window().map()->at(x, y), before.at(x, y));
    QCOMPARE(ed.window().map()->at(0, kH - 1), layer.buffer().at(2, 0));
}

void ClipboardTest::rotateAndFlipsGrowTheBlockAndCountTurns() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {6, 5}, {5, 5}); // two columns, one row
    ed.click("Command2");
    const CellGrid& map = *ed.window().map();
    const Cell a = map.at(5, 5), b = map.at(6, 5);
    const PasteLayer& layer = ed.window().pasteLayer();
    const QPoint northWest = Layer(ed)->pos();
    ed.click("Command10");
    QCOMPARE(ed.text("Label_Rotate"), QStringLiteral("1"));
    QCOMPARE(layer.buffer().width(), 1);
    QCOMPARE(layer.buffer().height(), 3);
    QCOMPARE(layer.buffer().at(0, 2), (Cell{a.height, 0, 0, false, 0}));
    QCOMPARE(layer.buffer().at(0, 1),
             (Cell{b.height, a.texture, uint8_t((a.rotation + 1) % 4), a.hole, 0}));
    QCOMPARE(layer.buffer().at(0, 0),
             (Cell{0, b.texture, uint8_t((b.rotation + 1) % 4), b.hole, 0}));
    QCOMPARE(Layer(ed)->geometry(), QRect(northWest, QSize(1, 3)));
    // "Paste info" names the turned block's corners: the north-west one stays, the block now
    // reaches two rows further south and one column less far east
    QCOMPARE(ed.text("Text_Paste"), QStringLiteral(" N 5 - W 6   N 3 - W 6"));
    QCOMPARE(ed.text("Text_Shift"), QStringLiteral("N 0  W 0"));
    ed.click("Command_Hflip");
    QCOMPARE(Layer(ed)->geometry(), QRect(northWest, QSize(2, 3)));
    ed.click("Command_Vflip");
    QCOMPARE(Layer(ed)->geometry(), QRect(northWest, QSize(2, 4)));
    QCOMPARE(ed.text("Label_Rotate"), QStringLiteral("1"));
    for (const char* label : {"2", "3", "0", "1"}) {
        ed.click("Command10");
        QCOMPARE(ed.text("Label_Rotate"), QLatin1String(label));
    }
    // the map is untouched until Paste, and a new Copy starts the count again
    QCOMPARE(ed.window().map()->at(5, 5), a);
    ed.click("Command_Select");
    Drag(ed, {6, 5}, {5, 5});
    ed.click("Command2");
    QCOMPARE(ed.text("Label_Rotate"), QStringLiteral("0"));
    QCOMPARE(layer.buffer().width(), 2);
}

void ClipboardTest::pasteWritesTheMapAndUndoTakesItBack() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    const CellGrid original = *ed.window().map();
    ed.click("Command_Select");
    Drag(ed, {20, 20}, {10, 10});
    ed.click("Command2");
    // At zoom 1 a pixel's centre is the middle of its cell, and the grab point rounds halves to
    // even: element (4, 4) of the block is grabbed at (4, 4) itself.
    const QPoint at = ed.cellPixel(14, 14);
    ed.pressOn(Layer(ed), OnLayer(ed, at), Qt::RightButton);
    ed.moveOn(Layer(ed), OnLayer(ed, at + QPoint(-3, 0)), Qt::RightButton); // three cells west
    ed.releaseOn(Layer(ed), OnLayer(ed, at + QPoint(-3, 0)), Qt::RightButton);
    QCOMPARE(ed.window().pasteLayer().left(), 24);
    const QString pasteText = ed.text("Text_Paste");
    QVERIFY(!Enabled(ed, "Command_Undo"));
    ed.click("Command7");
    const CellGrid& map = *ed.window().map();
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const bool covered = x >= 13 && x <= 23 && y >= 10 && y <= 20;
            QCOMPARE(map.at(x, y), covered ? original.at(x - 3, y) : original.at(x, y));
        }
    QCOMPARE(ed.canvasPixel(ed.cellPixel(23, 20)), ColourOf(ed.window(), original.at(20, 20)));
    QVERIFY(!Layer(ed)->isVisible());
    for (const char* name : {"Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(!Enabled(ed, name), name);
    QVERIFY(!ed.window().saveDialog()->saveFragmentButton()->isEnabled());
    QVERIFY(Enabled(ed, "Command_Undo"));
    QCOMPARE(ed.text("Text_Paste"), pasteText);
    QCOMPARE(ed.text("Text_Shift"), QStringLiteral("N 0  W 3"));

    ed.click("Command_Undo");
    QCOMPARE(*ed.window().map(), original);
    QVERIFY(!Enabled(ed, "Command_Undo"));
    QVERIFY(!Layer(ed)->isVisible()); // the layer does not come back
    QCOMPARE(ed.canvasPixel(ed.cellPixel(23, 20)), ExpectedColour(ed.window(), 23, 20));
}

// Delete ends a moved, turned block as Paste does, without writing it: the map keeps its
// cells and picture, Undo still takes back the change before, and a new copy starts afresh.
void ClipboardTest::deleteDropsTheBlockUnwrittenAndLeavesTheUndo() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    const CellGrid original = *ed.window().map();
    ed.click("Command_Select");
    Drag(ed, {20, 20}, {10, 10});
    ed.click("Command2");
    ed.click("Command7"); // a paste in place: a change for Undo
    const CellGrid pasted = *ed.window().map();
    ed.click("Command2");
    const QPoint at = ed.cellPixel(14, 14);
    ed.pressOn(Layer(ed), OnLayer(ed, at), Qt::RightButton);
    ed.moveOn(Layer(ed), OnLayer(ed, at + QPoint(-3, 0)), Qt::RightButton);
    ed.releaseOn(Layer(ed), OnLayer(ed, at + QPoint(-3, 0)), Qt::RightButton);
    ed.click("Command10");
    QCOMPARE(ed.text("Label_Rotate"), QString("1"));
    const QString pasteText = ed.text("Text_Paste");
    const QString shiftText = ed.text("Text_Shift");
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
    QTest::keyClick(&ed.window(), Qt::Key_Delete);
    QCOMPARE(*ed.window().map(), pasted);
    QCOMPARE(ed.canvasPixel(ed.cellPixel(23, 20)), ExpectedColour(ed.window(), 23, 20));
    QVERIFY(!Layer(ed)->isVisible());
    for (const char* name : {"Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(!Enabled(ed, name), name);
    QVERIFY(!ed.window().saveDialog()->saveFragmentButton()->isEnabled());
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    QCOMPARE(ed.text("Text_Paste"), pasteText); // the texts stay, as after Paste
    QCOMPARE(ed.text("Text_Shift"), shiftText);
    QVERIFY(ed.window().selection().exists());
    QVERIFY(ed.boxes.shown.empty());

    QTest::keyClick(&ed.window(), Qt::Key_Delete); // nothing floats: nothing happens
    QCOMPARE(*ed.window().map(), pasted);
    QVERIFY(Enabled(ed, "Command_Undo"));
    ed.click("Command_Undo");
    QCOMPARE(*ed.window().map(), original);

    ed.click("Command2"); // the selection copies again, unturned
    QVERIFY(Layer(ed)->isVisible());
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
}

void ClipboardTest::readingAnotherMapEndsLayerAndSelection() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {20, 20}, {10, 10});
    ed.click("Command2");
    ed.click("Command10");
    ed.click("Command7");
    ed.click("Command_SelALL");
    ed.click("Command2");
    QCOMPARE(Layer(ed)->geometry(), ed.window().canvas()->rect()); // covers the whole canvas
    QVERIFY(Enabled(ed, "Command_Undo"));
    ed.drop({folder.writeMap("other.txt", PatternMap(-5, -5, 30, 30))});
    QVERIFY(!Layer(ed)->isVisible());
    QVERIFY(!ed.window().selection().exists());
    QVERIFY(!ed.window().selection().outlineVisible());
    for (const char* name :
         {"Command2", "Command7", "Command10", "Command_Vflip", "Command_Hflip", "Command_Undo"})
        QVERIFY2(!Enabled(ed, name), name);
    for (const char* name : {"Text_Copy", "Text_Paste", "Text_Shift"})
        QVERIFY2(ed.text(name).isEmpty(), name);
    QCOMPARE(ed.text("Label_Rotate"), QStringLiteral("0"));
}

void ClipboardTest::keyboardRunsOnlyEnabledCommands() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    MainWindow& w = ed.window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ed.find<QWidget>("Command1")->setFocus(); // not a text box, which keeps these keys
    const CellGrid original = *w.map();
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        QTest::keyClick(&w, k, m);
    };
    key(Qt::Key_C); // nothing selected: Copy is disabled
    QVERIFY(!w.pasteLayer().floating());
    ed.click("Command_Select");
    Drag(ed, {8, 8}, {4, 4});
    key(Qt::Key_Escape, Qt::NoModifier); // switches the Select tool off
    QCOMPARE(w.activeTool(), ToolKind::None);
    QVERIFY(ed.find<QWidget>("Command_Select")->isVisible());
    key(Qt::Key_Z); // no snapshot: nothing happens
    QCOMPARE(*w.map(), original);
    key(Qt::Key_C);
    QVERIFY(w.pasteLayer().floating());
    const QPoint at = ed.cellPixel(6, 6); // element (2, 2), grabbed at (2, 2)
    ed.pressOn(Layer(ed), OnLayer(ed, at), Qt::RightButton);
    ed.moveOn(Layer(ed), OnLayer(ed, at + QPoint(1, 1)), Qt::RightButton); // 1 east, 1 south
    ed.releaseOn(Layer(ed), OnLayer(ed, at + QPoint(1, 1)), Qt::RightButton);
    key(Qt::Key_V);
    QVERIFY(!w.pasteLayer().floating());
    QCOMPARE(w.map()->at(3, 3), original.at(4, 4));
    key(Qt::Key_V); // Paste is disabled again
    key(Qt::Key_Z);
    QCOMPARE(*w.map(), original);
    QVERIFY(!Enabled(ed, "Command_Undo"));
    // in the middle of a pencil stroke the keys wait: the stroke stays one undo step
    ed.click("Command_Pencil");
    ed.find<QWidget>("Command1")->setFocus();
    ed.press(ed.cellPixel(6, 6));
    key(Qt::Key_Z);
    QVERIFY(Enabled(ed, "Command_Undo"));
    ed.move(ed.cellPixel(7, 6), Qt::LeftButton);
    ed.release(ed.cellPixel(7, 6));
    QVERIFY(*w.map() != original);
    key(Qt::Key_Z);
    QCOMPARE(*w.map(), original);
}

// A page added in the west and one removed in the east keep the canvas's size: the pixels must
// still name the cells drawn there, and the selection and the layer come onto the new map.
void ClipboardTest::sizeChangeOfTheSameExtentMovesPointerLayerAndSelection() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 128, 128))});
    ed.click("Command_Select");
    Drag(ed, {10, 10}, {2, 2});
    ed.click("Command2");
    MainWindow& w = ed.window();
    QVERIFY(w.sizeDialog()->applySize(GridBounds{128, 255, 0, 127}));
    QCOMPARE(w.map()->bounds(), (GridBounds{128, 255, 0, 127}));
    ed.move(QPoint(0, 0));
    ed.move(QPoint(5, 7));
    QCOMPARE(w.lastCanvasCell(), (CellPoint{250, 120}));
    QVERIFY(ed.text("Text_Cell_Info").startsWith(QStringLiteral(" N 120 - W 250    H ")));
    QCOMPARE(ed.canvasPixel(QPoint(5, 7)), ExpectedColour(w, 250, 120));
    // the selection and the layer lay in the removed page: both come to the map's east edge
    QVERIFY(w.selection().rect().minX >= 128);
    QCOMPARE(w.pasteLayer().left() - w.pasteLayer().width(), 128 - 9 + 1);
    QCOMPARE(Layer(ed)->geometry().topLeft(), ed.cellPixel(128, 10));
    QCOMPARE(ed.text("Text_Paste"), QString::fromStdString(TextForPaste(w.pasteLayer())));
}

// Through the window system, as the desktop delivers it: the widget pressed keeps the moves
// until the release, so a pencil stroke begun on the map paints the map under the layer and
// leaves the floating block as it was.
void ClipboardTest::strokeBegunOnTheMapStaysOnTheMapUnderTheLayer() {
    TestFolder folder;
    Editor ed(folder);
    LoadMap(ed, folder);
    ed.click("Command_Select");
    Drag(ed, {30, 30}, {20, 20});
    ed.click("Command2");
    MainWindow& w = ed.window();
    const CellGrid block = w.pasteLayer().buffer();
    ed.click("Command_Pencil");
    auto* h = ed.find<QLineEdit>("Text_color1_Hgt");
    h->setText(QStringLiteral("123"));
    h->setFocus();
    ed.find<QWidget>("Command1")->setFocus(); // commits the box
    QCOMPARE(w.paintCell().height, 12300);
    QWidget* canvas = w.canvas();
    const QPoint start = ed.cellPixel(35, 25), over = ed.cellPixel(25, 25);
    QTest::mouseMove(canvas, start);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    for (int x = start.x(); x <= over.x(); ++x)
        QTest::mouseMove(canvas, QPoint(x, start.y()));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, over);
    QCOMPARE(w.map()->at(35, 25).height, 12300);
    QCOMPARE(w.map()->at(25, 25).height, 12300); // under the layer
    QCOMPARE(w.pasteLayer().buffer(), block);
    QVERIFY(Enabled(ed, "Command_Undo"));
}

namespace {

struct RangeCase {
    const char* name;
    GridBounds bounds;
    GridBounds resized;
};
constexpr int32_t kLo = INT32_MIN, kHi = INT32_MAX;
const RangeCase kRangeCases[] = {
    {"one cell wide, grown north", {5, 5, -64, -57}, {5, 5, -64, 71}},
    {"one cell high, grown east", {-64, -57, 9, 9}, {-192, -57, 9, 9}},
    {"west and south ends", {kHi - 15, kHi, kLo, kLo + 15}, {kHi - 143, kHi, kLo, kLo + 15}},
    {"east and north ends", {kLo, kLo + 15, kHi - 15, kHi}, {kLo, kLo + 15, kHi - 143, kHi}},
    {"two pages shrunk to one", {-64, 191, -64, 63}, {-64, 63, -64, 63}},
};

} // namespace

void ClipboardTest::everyCommandOnThinMapsAndAtTheEndsOfTheRange_data() {
    QTest::addColumn<int>("row");
    for (int k = 0; k < int(std::size(kRangeCases)); ++k)
        QTest::newRow(kRangeCases[k].name) << k;
}

// Selection, Copy, layer moves past every edge, turning, every tool on the map and on the
// layer, Paste, Undo and a size change under a floating layer, on maps one cell wide or high and on
// maps at the ends of the 32-bit coordinate range: every grid access stays in range and the
// invariants hold.
void ClipboardTest::everyCommandOnThinMapsAndAtTheEndsOfTheRange() {
    QFETCH(int, row);
    const GridBounds bounds = kRangeCases[row].bounds, resized = kRangeCases[row].resized;
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    CellGrid map(bounds);
    for (size_t k = 0; k < map.size(); ++k)
        map.data()[k] =
            Cell{int32_t(k * 37 % 900) - 300, uint8_t(k % 7), uint8_t(k % 4), k % 5 == 0};
    w.showNewMap(map, "m.txt");
    const auto inside = [&](const SelectionRect& r) {
        const GridBounds& b = w.map()->bounds();
        return b.minX <= r.minX && r.minX <= r.maxX && r.maxX <= b.maxX && b.minY <= r.minY &&
               r.minY <= r.maxY && r.maxY <= b.maxY;
    };
    const auto overlaps = [&] {
        const PasteLayer& l = w.pasteLayer();
        const GridBounds& b = w.map()->bounds();
        return l.left() - 1 >= b.minX && l.left() - l.width() <= b.maxX && l.top() - 1 >= b.minY &&
               l.top() - l.height() <= b.maxY;
    };
    const QPoint far[] = {{-5000, -5000}, {5000, 5000}, {-5000, 5000}, {5000, -5000}};
    const char* tools[] = {"Command_pipette", "Command_Pencil",   "Command_FillRec",
                           "Command_HgtPlus", "Command_HgtMinus", "Command_SmoothRec",
                           "Command_Smooth",  "Command_Multi"};

    // Turning, moves past every edge, every tool on the map's corner cells and on the layer,
    // then Paste and Undo.
    const auto workLayerAndPaste = [&] {
        const GridBounds b = w.map()->bounds();
        ed.click("Command10");
        ed.click("Command_Vflip");
        ed.click("Command_Hflip");
        for (const QPoint& to : far) {
            ed.pressOn(Layer(ed), QPoint(0, 0), Qt::RightButton);
            ed.moveOn(Layer(ed), to, Qt::RightButton);
            ed.releaseOn(Layer(ed), to, Qt::RightButton);
            QVERIFY(overlaps());
        }
        for (const char* tool : tools) {
            ed.click(tool);
            for (const QPoint& at : {ed.cellPixel(b.minX, b.minY), ed.cellPixel(b.maxX, b.maxY)}) {
                ed.move(at);
                ed.press(at);
                ed.move(at + QPoint(1, 0), Qt::LeftButton);
                ed.release(at);
            }
            ed.pressOn(Layer(ed), QPoint(0, 0));
            ed.moveOn(Layer(ed), QPoint(1, 1), Qt::LeftButton);
            ed.releaseOn(Layer(ed), QPoint(1, 1));
        }
        const CellGrid beforePaste = *w.map();
        ed.click("Command7");
        QVERIFY(!w.pasteLayer().floating());
        QVERIFY(Enabled(ed, "Command_Undo"));
        ed.click("Command_Undo");
        QCOMPARE(*w.map(), beforePaste);
    };
    const auto selectAndCopy = [&] {
        const GridBounds b = w.map()->bounds();
        // A selection dragged from one corner far past the other, then Select ALL.
        ed.click("Command_Select");
        Drag(ed, {b.maxX, b.maxY}, {b.minX, b.minY});
        ed.move(ed.cellPixel(b.minX, b.minY) + QPoint(3000, 3000), Qt::LeftButton);
        QVERIFY(inside(w.selection().rect()));
        ed.click("Command_SelALL");
        QCOMPARE(w.selection().rect(), Rect(b.minX, b.maxX, b.minY, b.maxY));
        ed.click("Command2");
        QVERIFY(w.pasteLayer().floating());
    };

    selectAndCopy();
    workLayerAndPaste();
    // A whole-map layer floats across the size change (larger than the map after a shrink).
    ed.click("Command2");
    QVERIFY(w.sizeDialog()->applySize(resized));
    QCOMPARE(w.map()->bounds(), resized);
    QVERIFY(inside(w.selection().rect()));
    QVERIFY(overlaps());
    workLayerAndPaste();
    selectAndCopy();
    workLayerAndPaste();
}

// A Copy or a smoothing whose block or scratch grid does not fit in the free memory is refused
// with a message: the floating layer, its block and the map stay as they were.
void ClipboardTest::copyAndSmoothingShortOfMemoryChangeNothing() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, 4096, 4096), "m.txt"); // 128 MiB of cells
    ed.click("Command_Select");
    Drag(ed, {4095, 4095}, {4090, 4090});
    ed.click("Command2");
    const CellGrid block = w.pasteLayer().buffer();
    const int64_t left = w.pasteLayer().left(), top = w.pasteLayer().top();
    const CellGrid before = *w.map();
    ed.click("Command_SelALL");
    ed.click("Command_SmoothRec");
    const QPoint inside = ed.cellPixel(2000, 2000);
    ed.move(inside);
    {
        AddressSpaceCap cap(uint64_t(64) << 20);
        ed.click("Command2");
        ed.press(inside);
        ed.release(inside);
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(2));
    for (const auto& box : ed.boxes.shown) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QString("Kvor elevdump(3.6) editor."));
    }
    QCOMPARE(ed.boxes.shown[0].text,
             QString("The block was not copied: there is not enough free memory for it."));
    QCOMPARE(ed.boxes.shown[1].text,
             QString("The cells were not changed: there is not enough free memory for it."));
    QVERIFY(w.pasteLayer().floating());
    QVERIFY(w.pasteLayer().buffer() == block);
    QCOMPARE(w.pasteLayer().left(), left);
    QCOMPARE(w.pasteLayer().top(), top);
    QVERIFY(*w.map() == before);
}

// An edit whose undo copy of the cells it writes does not fit in the free memory still takes
// place, as the user asked; only the undo is given up: Undo is disabled and no message stops
// the work. The next edit, with memory again, has its undo.
void ClipboardTest::anEditWhoseUndoDoesNotFitGoesAheadWithoutIt() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, 4096, 4096), "m.txt"); // 128 MiB of cells
    ed.click("Command_SelALL");
    ed.click("Command_FillRec");
    const QPoint inside = ed.cellPixel(2000, 2000);
    ed.move(inside);
    {
        AddressSpaceCap cap(uint64_t(64) << 20);
        ed.press(inside);
        ed.release(inside);
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(0));
    QCOMPARE(w.map()->at(0, 0), Cell{});
    QCOMPARE(w.map()->at(4095, 4095), Cell{});
    QVERIFY(!ed.find<QAbstractButton>("Command_Undo")->isEnabled());

    ed.click("Command_HgtPlus");
    ed.press(inside);
    ed.release(inside);
    QVERIFY(ed.find<QAbstractButton>("Command_Undo")->isEnabled());
    ed.click("Command_Undo");
    QCOMPARE(w.map()->at(0, 0), Cell{});
}

QTEST_MAIN(ClipboardTest)
#include "test_clipboard.moc"
