// The editing tools in the window, driven by real mouse events on the canvas and on the paste
// layer: pen strokes, the pipette, the rectangle tools with and without a selection, the
// multiplier's boxes, and the undo snapshot each of them takes or leaves alone.

#include "render/cell_colour.h"
#include "support/editor_harness.h"
#include "tools/multiplier.h"
#include "tools/smooth_tools.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/number_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

using namespace elev;
using namespace elev::ui;

class ToolsTest : public QObject {
    Q_OBJECT
  private slots:
    void heightPenStrokeAcrossCellsAndWithinOne();
    void aStrokeOffTheMapDabsNothingThereAndGoesOnBackOnIt();
    void pencilStrokeIsOneUndoStep();
    void heightPenDiscAfterHovering();
    void pipetteOnTheMapPreviewsAndPicksOnce();
    void pipetteOnTheLayer();
    void fillOutsideTheSelectionChangesNothing();
    void rectangleToolsInsideTheSelection_data();
    void rectangleToolsInsideTheSelection();
    void toolsOnTheLayerLeaveUndoAlone_data();
    void toolsOnTheLayerLeaveUndoAlone();
    void smoothRectangleOnTheLayerKeepsItsEdge();
    void multiplierBoxesCommitOnFocusLossAndDropTheTool();
    void aTypedValueIsTakenWhenAToolIsChosen_data();
    void aTypedValueIsTakenWhenAToolIsChosen();
};

namespace {

constexpr int kZoom = 4;

// The pattern's heights are a plane, which the smoothing kernel keeps as it is; bumps on it
// give the smoothing tools something to change.
CellGrid Bumpy(CellGrid map) {
    for (int32_t y = map.minY(); y <= map.maxY(); ++y)
        for (int32_t x = map.minX(); x <= map.maxX(); ++x)
            map.at(x, y).height += (x * x * 31 + y * y * 17 + x * y * 5) % 700;
    return map;
}

// A 32 x 32 map at zoom 4, so that every cell is a 4 x 4 block of canvas pixels.
struct Fixture {
    TestFolder folder;
    Editor ed{folder};
    CellGrid original = Bumpy(PatternMap(0, 0, 32, 32));
    Fixture() {
        ed.window().showNewMap(original, "m.txt");
        ed.click("Command5");
        ed.click("Command5");
        QCOMPARE_EQ(ed.window().zoomFactor(), kZoom);
    }
    const CellGrid& map() { return *ed.window().map(); }
    bool undoEnabled() { return ed.find<QWidget>("Command_Undo")->isEnabled(); }
};

// The canvas pixel at the middle of a map cell, offset (dx, dy) pixels within it.
QPoint CellPixel(const MainWindow& w, int32_t x, int32_t y, int dx = 1, int dy = 1) {
    const GridBounds& b = w.map()->bounds();
    return QPoint((b.maxX - x) * w.zoomFactor() + dx, (b.maxY - y) * w.zoomFactor() + dy);
}

// The layer pixel of paste element (i, j).
QPoint ElementPixel(const MainWindow& w, int32_t i, int32_t j, int d = 1) {
    const CellGrid& block = w.pasteLayer().buffer();
    return QPoint((block.maxX() - i) * w.zoomFactor() + d, (block.maxY() - j) * w.zoomFactor() + d);
}

void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

void PressLayer(MainWindow& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(w.layerView(), QEvent::MouseButtonPress, at, b, b);
}
void MoveOverLayer(MainWindow& w, QPoint at, Qt::MouseButtons held) {
    Send(w.layerView(), QEvent::MouseMove, at, Qt::NoButton, held);
}
void ReleaseLayer(MainWindow& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(w.layerView(), QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}

// A click of the left button on a map cell.
void ClickCell(Editor& ed, int32_t x, int32_t y) {
    ed.press(CellPixel(ed.window(), x, y));
    ed.release(CellPixel(ed.window(), x, y));
}

// The Select tool drags a selection from one cell to another, then is switched off again.
void SelectCells(Editor& ed, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ed.click("Command_Select");
    ed.move(CellPixel(ed.window(), x0, y0));
    ed.press(CellPixel(ed.window(), x0, y0));
    ed.move(CellPixel(ed.window(), x1, y1), Qt::LeftButton);
    ed.release(CellPixel(ed.window(), x1, y1));
    QCOMPARE_EQ(
        ed.window().selection().rect(),
        (GridBounds{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)}));
}

// Every cell equal to the reference except those listed as changed.
int CountDifferences(const CellGrid& a, const CellGrid& b) {
    int n = 0;
    for (int32_t y = a.minY(); y <= a.maxY(); ++y)
        for (int32_t x = a.minX(); x <= a.maxX(); ++x)
            n += !(a.at(x, y) == b.at(x, y));
    return n;
}

void VerifyPainted(Editor& ed, int32_t x, int32_t y) {
    QCOMPARE(ed.canvasPixel(CellPixel(ed.window(), x, y)), ExpectedColour(ed.window(), x, y));
}

} // namespace

void ToolsTest::heightPenStrokeAcrossCellsAndWithinOne() {
    Fixture f;
    Editor& ed = f.ed;
    ed.click("Command_HgtMinus"); // Height Pen, brush of one cell, step 1.00
    const MainWindow& w = ed.window();
    const int32_t h = f.original.at(10, 10).height;
    ed.press(CellPixel(w, 10, 10));
    QCOMPARE(f.map().at(10, 10).height, h + 100);
    QVERIFY(f.undoEnabled());
    // the first move reported inside the pressed cell dabs again; a second one does not
    ed.move(CellPixel(w, 10, 10, 2, 2), Qt::LeftButton);
    QCOMPARE(f.map().at(10, 10).height, h + 200);
    ed.move(CellPixel(w, 10, 10, 3, 0), Qt::LeftButton);
    QCOMPARE(f.map().at(10, 10).height, h + 200);
    // across two more cells, and back into the first
    ed.move(CellPixel(w, 11, 10), Qt::LeftButton);
    ed.move(CellPixel(w, 12, 11), Qt::LeftButton);
    ed.move(CellPixel(w, 10, 10), Qt::LeftButton);
    ed.release(CellPixel(w, 10, 10));
    QCOMPARE(f.map().at(10, 10).height, h + 300);
    QCOMPARE(f.map().at(11, 10).height, f.original.at(11, 10).height + 100);
    QCOMPARE(f.map().at(12, 11).height, f.original.at(12, 11).height + 100);
    QCOMPARE(CountDifferences(f.map(), f.original), 3);
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {12, 11}, {13, 13}})
        VerifyPainted(ed, x, y);
    // a move without the button does nothing
    ed.move(CellPixel(w, 20, 20));
    QCOMPARE(f.map().at(20, 20), f.original.at(20, 20));
    // the stroke was one undo step
    ed.click("Command_Undo");
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
    VerifyPainted(ed, 10, 10);
}

// The pointer moved into the cell before the press, so the first move after it goes on to the
// next cell: a plus of five cells at each, overlapping in two.
void ToolsTest::heightPenDiscAfterHovering() {
    Fixture f;
    Editor& ed = f.ed;
    const MainWindow& w = ed.window();
    ed.click("Command_HgtMinus");
    QTest::mouseClick(ed.find<QWidget>("Picture_c3"), Qt::LeftButton);
    ed.move(CellPixel(w, 10, 10));
    ed.press(CellPixel(w, 10, 10, 2, 2));
    ed.move(CellPixel(w, 11, 10), Qt::LeftButton);
    ed.release(CellPixel(w, 11, 10));
    QCOMPARE(CountDifferences(f.map(), f.original), 8);
    for (int32_t x = 9; x <= 12; ++x)
        for (int32_t y = 9; y <= 11; ++y) {
            const int covers = (std::abs(x - 10) + std::abs(y - 10) <= 1) +
                               (std::abs(x - 11) + std::abs(y - 10) <= 1);
            QCOMPARE(f.map().at(x, y).height, f.original.at(x, y).height + 100 * covers);
            QCOMPARE(f.map().at(x, y).texture, f.original.at(x, y).texture);
            VerifyPainted(ed, x, y);
        }
}

// A stroke dragged past the map's edge (the canvas keeps the pointer) writes nothing out
// there, not even clamped onto the edge cells, and goes on when it comes back onto the map.
void ToolsTest::aStrokeOffTheMapDabsNothingThereAndGoesOnBackOnIt() {
    Fixture f;
    Editor& ed = f.ed;
    ed.click("Command_HgtMinus"); // Height Pen, brush of one cell, step 1.00
    const MainWindow& w = ed.window();
    ed.press(CellPixel(w, 31, 5)); // the west edge's column
    for (QPoint off : {QPoint(-3, 5 * kZoom), QPoint(-40, 90), QPoint(60, -7), QPoint(200, 60)})
        ed.move(off, Qt::LeftButton);
    QCOMPARE(CountDifferences(f.map(), f.original), 1);
    ed.move(CellPixel(w, 30, 5), Qt::LeftButton);
    ed.release(CellPixel(w, 30, 5));
    QCOMPARE(f.map().at(30, 5).height, f.original.at(30, 5).height + 100);
    QCOMPARE(CountDifferences(f.map(), f.original), 2);
    ed.click("Command_Undo");
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
}

void ToolsTest::pencilStrokeIsOneUndoStep() {
    Fixture f;
    Editor& ed = f.ed;
    const MainWindow& w = ed.window();
    // a square brush of three: a 3 x 3 block at each dab, here clipped at the map's corner
    ed.click("Command_Pencil");
    QTest::mouseClick(ed.find<QWidget>("Picture_r3"), Qt::LeftButton);
    ed.press(CellPixel(w, 0, 0));
    ed.move(CellPixel(w, 5, 0), Qt::LeftButton);
    ed.release(CellPixel(w, 5, 0));
    QCOMPARE(CountDifferences(f.map(), f.original), 4 + 6);
    for (int32_t x = 4; x <= 6; ++x)
        for (int32_t y = 0; y <= 1; ++y) {
            QCOMPARE(f.map().at(x, y), Cell{});
            VerifyPainted(ed, x, y);
        }
    // a gap between the dabs: a fast stroke is not interpolated
    QCOMPARE(f.map().at(2, 0), f.original.at(2, 0));
    ed.click("Command_Undo");
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
    QVERIFY(!f.undoEnabled());
}

void ToolsTest::pipetteOnTheMapPreviewsAndPicksOnce() {
    Fixture f;
    Editor& ed = f.ed;
    const MainWindow& w = ed.window();
    const Cell c = f.original.at(7, 9);
    ed.click("Command_pipette");
    QCOMPARE(w.activeTool(), ToolKind::Pipette);
    // hovering shows the cell without taking it
    ed.move(CellPixel(w, 7, 9));
    QCOMPARE(ed.text("Text_color1_Hgt"), HundredthsText(c.height));
    QCOMPARE(ed.text("Text_color1_Tex"), QString::number(c.texture));
    QCOMPARE(w.paintCell(), PaintCell{});
    // the pointer leaving the canvas puts the paint value back into the boxes
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 2),
                     QPointF(ed.window().mapToGlobal(QPoint(2, 2))), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&ed.window(), &away);
    QCOMPARE(ed.text("Text_color1_Hgt"), QString("0"));
    // a press picks the cell and drops the pipette
    ed.move(CellPixel(w, 7, 9));
    ed.press(CellPixel(w, 7, 9));
    QCOMPARE(w.paintCell(), PaintCellOf(c));
    QCOMPARE(w.activeTool(), ToolKind::None);
    ed.release(CellPixel(w, 7, 9));
    QCOMPARE(ed.text("Text_color1_Hgt"), HundredthsText(c.height));
    QCOMPARE(ed.text("Text_color1_R"), QString::number(c.rotation));
    QCOMPARE(ed.text("Text_color1_Hole"), c.hole ? QString("Hole") : QString("No Hole"));
    QVERIFY(!f.undoEnabled());
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
    // now the pencil paints the picked value
    ed.click("Command_Pencil");
    ClickCell(ed, 20, 20);
    QCOMPARE(f.map().at(20, 20), c);
}

void ToolsTest::pipetteOnTheLayer() {
    Fixture f;
    Editor& ed = f.ed;
    MainWindow& w = ed.window();
    SelectCells(ed, 4, 4, 9, 7);
    ed.click("Command2"); // Copy: the layer floats over the selection
    QVERIFY(w.layerView()->isVisible());
    // edit the block so that it differs from the map beneath
    ed.click("Command_HgtPlus");
    PressLayer(w, ElementPixel(w, 0, 0));
    ReleaseLayer(w, ElementPixel(w, 0, 0));
    const Cell element = w.pasteLayer().buffer().at(2, 1);
    QCOMPARE(element.height, f.original.at(6, 5).height + 100);
    ed.click("Command_pipette");
    // the preview follows the layer whatever buttons are held
    MoveOverLayer(w, ElementPixel(w, 2, 1), Qt::RightButton);
    QCOMPARE(ed.text("Text_color1_Hgt"), HundredthsText(element.height));
    PressLayer(w, ElementPixel(w, 2, 1));
    ReleaseLayer(w, ElementPixel(w, 2, 1));
    QCOMPARE(w.paintCell(), PaintCellOf(element));
    QCOMPARE(w.activeTool(), ToolKind::None);
    QCOMPARE(ed.text("Text_color1_Hgt"), HundredthsText(element.height));
}

void ToolsTest::fillOutsideTheSelectionChangesNothing() {
    Fixture f;
    Editor& ed = f.ed;
    SelectCells(ed, 3, 3, 8, 6);
    ed.click("Command_FillRec");
    ClickCell(ed, 9, 6);
    ClickCell(ed, 3, 2);
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
    QVERIFY(!f.undoEnabled());
    // after an edit, a click outside leaves the waiting snapshot as it was
    ClickCell(ed, 5, 5);
    QCOMPARE(CountDifferences(f.map(), f.original), 6 * 4);
    QVERIFY(f.undoEnabled());
    const CellGrid filled = f.map();
    ClickCell(ed, 20, 20);
    QCOMPARE(CountDifferences(f.map(), filled), 0);
    QVERIFY(f.undoEnabled());
    ed.click("Command_Undo");
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
}

void ToolsTest::rectangleToolsInsideTheSelection_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("changed");
    QTest::newRow("fill") << "Command_FillRec" << 6 * 4;
    QTest::newRow("height") << "Command_HgtPlus" << 6 * 4;
    QTest::newRow("smooth") << "Command_SmoothRec" << 4 * 2;
    QTest::newRow("multiplier") << "Command_Multi" << 6 * 4;
}

void ToolsTest::rectangleToolsInsideTheSelection() {
    QFETCH(QString, button);
    QFETCH(int, changed);
    Fixture f;
    Editor& ed = f.ed;
    SelectCells(ed, 3, 3, 8, 6);
    ed.click(qPrintable(button));
    ed.press(CellPixel(ed.window(), 4, 4));
    // further moves with the button held add nothing
    ed.move(CellPixel(ed.window(), 5, 5), Qt::LeftButton);
    ed.release(CellPixel(ed.window(), 5, 5));
    QCOMPARE(CountDifferences(f.map(), f.original), changed);
    QVERIFY(f.undoEnabled());
    for (int32_t x = 2; x <= 9; ++x)
        for (int32_t y = 2; y <= 7; ++y)
            VerifyPainted(ed, x, y);
    // no busy pointer is left behind
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ToolsTest::toolsOnTheLayerLeaveUndoAlone_data() {
    QTest::addColumn<QString>("button");
    for (const char* b :
         {"Command_Pencil", "Command_FillRec", "Command_HgtPlus", "Command_HgtMinus",
          "Command_Smooth", "Command_SmoothRec", "Command_Multi"})
        QTest::newRow(b) << QString(b);
}

void ToolsTest::toolsOnTheLayerLeaveUndoAlone() {
    QFETCH(QString, button);
    Fixture f;
    Editor& ed = f.ed;
    MainWindow& w = ed.window();
    SelectCells(ed, 4, 4, 11, 10);
    ed.click("Command2");
    const CellGrid block = w.pasteLayer().buffer();
    QTest::mouseClick(ed.find<QWidget>("Picture_r3"), Qt::LeftButton);
    ed.click(qPrintable(button));
    MoveOverLayer(w, ElementPixel(w, 3, 3), Qt::NoButton);
    PressLayer(w, ElementPixel(w, 3, 3));
    MoveOverLayer(w, ElementPixel(w, 4, 3), Qt::LeftButton);
    ReleaseLayer(w, ElementPixel(w, 4, 3));
    QVERIFY(CountDifferences(w.pasteLayer().buffer(), block) > 0);
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
    QVERIFY(!f.undoEnabled());
    // the layer shows its elements' new colours
    const QImage shot = w.layerView()->grab().toImage();
    for (int32_t i = 0; i <= w.pasteLayer().buffer().maxX(); ++i)
        for (int32_t j = 0; j <= w.pasteLayer().buffer().maxY(); ++j) {
            const QPoint p = ElementPixel(w, i, j);
            const Cell& e = w.pasteLayer().buffer().at(i, j);
            QCOMPARE(shot.pixel(p) | 0xFF000000u,
                     PackArgb(CellColour(e, w.mapMode(), w.zeroLevel())) | 0xFF000000u);
        }

    // with a snapshot waiting, the tool on the layer leaves it: Undo still goes back to the
    // map before that edit
    const ToolKind tool = w.activeTool();
    if (tool != ToolKind::HeightPen)
        ed.click("Command_HgtMinus");
    ClickCell(ed, 20, 20);
    QVERIFY(f.undoEnabled());
    const CellGrid edited = f.map();
    if (tool != ToolKind::HeightPen)
        ed.click(qPrintable(button));
    QCOMPARE(w.activeTool(), tool);
    PressLayer(w, ElementPixel(w, 2, 2));
    ReleaseLayer(w, ElementPixel(w, 2, 2));
    QCOMPARE(CountDifferences(f.map(), edited), 0);
    QVERIFY(f.undoEnabled());
    ed.click("Command_Undo");
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
}

void ToolsTest::smoothRectangleOnTheLayerKeepsItsEdge() {
    Fixture f;
    Editor& ed = f.ed;
    MainWindow& w = ed.window();
    SelectCells(ed, 4, 4, 8, 9);
    ed.click("Command2");
    const CellGrid block = w.pasteLayer().buffer();
    const auto place = w.pasteLayer().geometry();
    ed.click("Command_SmoothRec");
    PressLayer(w, ElementPixel(w, 0, 0));
    ReleaseLayer(w, ElementPixel(w, 0, 0));
    const CellGrid& now = w.pasteLayer().buffer();
    QCOMPARE(now.bounds(), block.bounds());
    QCOMPARE(w.pasteLayer().geometry(), place);
    for (int32_t i = 0; i <= now.maxX(); ++i)
        for (int32_t j = 0; j <= now.maxY(); ++j) {
            const bool edge = i == 0 || j == 0 || i == now.maxX() || j == now.maxY();
            QCOMPARE(now.at(i, j).height,
                     edge ? block.at(i, j).height : SmoothedHeight(block, i, j));
            QCOMPARE(now.at(i, j).texture, block.at(i, j).texture);
        }
    QVERIFY(!f.undoEnabled());
}

void ToolsTest::multiplierBoxesCommitOnFocusLossAndDropTheTool() {
    Fixture f;
    Editor& ed = f.ed;
    QLineEdit* zero = ed.find<QLineEdit>("Text_Zerolevel");
    QLineEdit* factor = ed.find<QLineEdit>("Text_Multiplier");
    ed.click("Command_Multi");
    QCOMPARE(ed.window().activeTool(), ToolKind::Multiplier);
    zero->setFocus();
    zero->selectAll();
    QTest::keyClicks(zero, "1.234");
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    factor->setFocus(); // the zero box loses the focus
    QCOMPARE(zero->text(), QString("1.23"));
    factor->selectAll();
    QTest::keyClicks(factor, "abc");
    zero->setFocus();
    QCOMPARE(factor->text(), QString("0.5"));
    factor->setFocus();
    factor->selectAll();
    QTest::keyClicks(factor, "-1");
    zero->setFocus();
    QCOMPARE(factor->text(), QString("-1"));
    // a click on the map does nothing until the tool is chosen again
    SelectCells(ed, 0, 0, 31, 31);
    ClickCell(ed, 5, 5);
    QCOMPARE(CountDifferences(f.map(), f.original), 0);
    ed.click("Command_Multi");
    QCOMPARE(zero->text(), QString("1.23"));
    QCOMPARE(factor->text(), QString("-1"));
    ClickCell(ed, 5, 5);
    for (int32_t x = 0; x < 32; x += 7)
        for (int32_t y = 0; y < 32; y += 5)
            QCOMPARE(f.map().at(x, y).height,
                     MultipliedHeight(f.original.at(x, y).height, 123, -1.0f));
}

// Clicking a tool's button takes the focus from the box being typed in, so the box commits
// its text before the tool writes the stored values back into the boxes.
void ToolsTest::aTypedValueIsTakenWhenAToolIsChosen_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tool");
    QTest::newRow("height") << "Text_color1_Hgt"
                            << "1.5"
                            << "Command_Pencil";
    QTest::newRow("texture") << "Text_color1_Tex"
                             << "12"
                             << "Command_FillRec";
    QTest::newRow("step") << "Text_Hgt"
                          << "-2"
                          << "Command_HgtMinus";
    QTest::newRow("zero level") << "Text_Zerolevel"
                                << "3"
                                << "Command_Multi";
    QTest::newRow("factor") << "Text_Multiplier"
                            << "2"
                            << "Command_Multi";
}

void ToolsTest::aTypedValueIsTakenWhenAToolIsChosen() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, tool);
    Fixture f;
    Editor& ed = f.ed;
    QLineEdit* edit = ed.find<QLineEdit>(qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    ed.click(qPrintable(tool));
    QCOMPARE(edit->text(), typed);
    QVERIFY(!edit->hasFocus());
    // and the tool uses it
    SelectCells(ed, 2, 2, 3, 3);
    ed.click(qPrintable(tool));
    ed.press(CellPixel(ed.window(), 2, 2));
    ed.release(CellPixel(ed.window(), 2, 2));
    const Cell& c = f.map().at(2, 2);
    const int32_t h = f.original.at(2, 2).height;
    if (box == "Text_color1_Hgt")
        QCOMPARE(c.height, 150);
    else if (box == "Text_color1_Tex")
        QCOMPARE(int(c.texture), 12);
    else if (box == "Text_Hgt")
        QCOMPARE(c.height, h - 200);
    else if (box == "Text_Zerolevel")
        QCOMPARE(c.height, MultipliedHeight(h, 300, 0.5f));
    else
        QCOMPARE(c.height, MultipliedHeight(h, 0, 2.0f));
}

QTEST_MAIN(ToolsTest)
#include "test_tools.moc"
