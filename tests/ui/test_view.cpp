// The canvas at every zoom: the zoom buttons, Center, the wheel, and what is painted.

#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/map_dialog.h"
#include "ui/map_canvas.h"
#include "ui/viewport.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

using namespace elev;
using namespace elev::ui;

// Drives an editor window through its buttons, mouse and wheel, then checks the zoom, the canvas
// position and single pixels. Each test drops its own map on a fresh editor, so no zoom, centre
// point or colouring passes from one test to the next. Pixel positions rest on one rule: columns
// and rows count down from the largest x and y, so a cell's block starts at ((maxX - x) * zoom,
// (maxY - y) * zoom). The last four tests separate changing a cell or the colouring mode from
// redrawing the picture, which keeps its old colours until something draws it.
class ViewTest : public QObject {
    Q_OBJECT
  private slots:
    void zoomStepsThroughPowersOfTwoAndStopsAtBothEnds();
    void everyZoomPaintsUniformCellBlocks();
    void zoomKeepsTheViewportMiddleWithinOneCell();
    void viewCentreIsPulledOntoASmallerMap();
    void centerGivesNegativeCornerForALargeCanvas();
    void wheelZoomKeepsTheCellUnderThePointer();
    void loadingResetsTheZoomAndCentres();
    void drawCellRepaintsOnlyThatCellsBlock();
    void mapDialogRecoloursTheLayerAndKeepsItsVisibility();
    void anUnappliedOptionColoursOnlyTheCellsDrawnAfterIt();
    void undoAfterAnUnappliedOptionRecoloursTheWholeMap();
};

// The canvas is the map's size times the zoom, so 128 cells give 128 pixels at zoom 1 and 4096 at
// zoom 32. The label is checked beside the factor because the two could drift apart.
void ViewTest::zoomStepsThroughPowersOfTwoAndStopsAtBothEnds() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 128, 128))});
    QCOMPARE(ed.window().canvas()->size(), QSize(128, 128));
    ed.click("Command6"); // "Zoom -" at 1
    QCOMPARE(ed.window().zoomFactor(), 1);
    QCOMPARE(ed.window().viewCentre(), (CellPoint{0, 0}));
    for (int z : {2, 4, 8, 16, 32}) {
        ed.click("Command5");
        QCOMPARE(ed.window().zoomFactor(), z);
        QCOMPARE(ed.text("Label3"), QString::number(z));
    }
    QCOMPARE(ed.window().canvas()->size(), QSize(4096, 4096));
    // Centre point and geometry are both saved, since a refused step could leave the factor at 32
    // and still move the view.
    const CellPoint centre = ed.window().viewCentre();
    const QRect at32 = ed.window().canvas()->geometry();
    ed.click("Command5"); // "Zoom +" at 32 changes nothing, not even the centre point
    QCOMPARE(ed.window().zoomFactor(), 32);
    QCOMPARE(ed.text("Label3"), QString("32"));
    QCOMPARE(ed.window().viewCentre(), centre);
    QCOMPARE(ed.window().canvas()->geometry(), at32);
    for (int z : {16, 8, 4, 2, 1}) {
        ed.click("Command6");
        QCOMPARE(ed.window().zoomFactor(), z);
        QCOMPARE(ed.text("Label3"), QString::number(z));
    }
    QCOMPARE(ed.window().canvas()->size(), QSize(128, 128));
}

void ViewTest::everyZoomPaintsUniformCellBlocks() {
    TestFolder folder;
    Editor ed(folder);
    // An oblong map away from the origin shows up swapped axes or a missing offset. Its x runs
    // from -40 to -1 and its y from 17 to 40.
    const CellGrid map = PatternMap(-40, 17, 40, 24);
    ed.drop({folder.writeMap("m.txt", map)});
    // The click at the end of each round prepares the next zoom; the one after the round at 32 has
    // no effect.
    for (int z = 1; z <= 32; z *= 2) {
        QCOMPARE(ed.window().zoomFactor(), z);
        // sample cells across the map, each at its block's four corners
        for (auto [x, y] : {std::pair{-1, 40}, {-40, 17}, {-20, 30}, {-33, 21}}) {
            const QRgb want = ExpectedColour(ed.window(), x, y);
            // Cell (-1, 40) has the largest x and y and starts at (0, 0). Cell (-40, 17) is the
            // last one, in column 39 and row 23, so at zoom 4 its block starts at (156, 92).
            const QPoint corner((map.maxX() - x) * z, (map.maxY() - y) * z);
            for (QPoint d :
                 {QPoint(0, 0), QPoint(z - 1, 0), QPoint(0, z - 1), QPoint(z - 1, z - 1)})
                QCOMPARE(ed.canvasPixel(corner + d), want);
        }
        ed.click("Command5");
    }
}

void ViewTest::zoomKeepsTheViewportMiddleWithinOneCell() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 256, 128))});
    const QSize view = ed.window().viewport()->clientSize();
    const QPoint middle(view.width() / 2, view.height() / 2);
    // Reads the geometry anew at each call, because every zoom step changes both the cell size and
    // the canvas position.
    auto cellAtMiddle = [&] {
        const CanvasGeometry& g = ed.window().canvasGeometry();
        const QPoint p = ed.canvasPixelAt(middle);
        return g.cellAt(p.x(), p.y());
    };
    const CellPoint start = cellAtMiddle();
    // Each step is compared with the starting cell, not with the step before, so small rounding
    // errors may not add up to more than one cell over the five steps.
    for (int i = 0; i < 5; ++i) {
        ed.click("Command5");
        const CellPoint now = cellAtMiddle();
        QVERIFY(std::abs(now.x - start.x) <= 1 && std::abs(now.y - start.y) <= 1);
    }
}

// Loading a map resets the zoom but keeps the centre point, which may then lie off the new map.
// The next zoom step that takes effect has to bring it back into range.
void ViewTest::viewCentreIsPulledOntoASmallerMap() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("big.txt", PatternMap(-64, -64, 512, 128))});
    // move the view far west, then zoom so that the centre point is taken there
    for (int i = 0; i < 3; ++i) {
        // Larger x lies further left on the canvas, so dragging the picture to the right brings
        // cells with larger x into view. The big map reaches x = 447, which leaves ample room for
        // a centre beyond 200.
        ed.press(QPoint(5, 5), Qt::RightButton);
        ed.move(QPoint(5, 5) + QPoint(2000, 0), Qt::RightButton);
        ed.release(QPoint(5, 5), Qt::RightButton);
    }
    ed.click("Command5");
    QVERIFY(ed.window().viewCentre().x > 200);
    ed.drop({folder.writeMap("small.txt", PatternMap(0, 0, 16, 16))});
    QCOMPARE(ed.window().zoomFactor(), 1);
    ed.click("Command6"); // nothing at zoom 1: the old centre stays as it was
    QVERIFY(ed.window().viewCentre().x > 200);
    ed.click("Command5");
    const CellPoint c = ed.window().viewCentre();
    // The small map covers 0 to 15 on both axes, so a centre still above 200 would fail here.
    QVERIFY(c.x >= 0 && c.x <= 15 && c.y >= 0 && c.y <= 15);
}

void ViewTest::centerGivesNegativeCornerForALargeCanvas() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 128, 128))});
    for (int i = 0; i < 3; ++i)
        ed.click("Command5"); // zoom 8: 1024 x 1024
    // Drags the canvas off centre first; otherwise the Center button could do nothing and the
    // position check might still pass.
    ed.press(QPoint(600, 600), Qt::RightButton);
    ed.move(QPoint(500, 550), Qt::RightButton);
    ed.release(QPoint(500, 550), Qt::RightButton);
    const CellPoint centre = ed.window().viewCentre();
    ed.click("Command1");
    const QSize view = ed.window().viewport()->clientSize();
    // Half of 1024 is 512. In a view 600 pixels wide the left edge would be 300 - 512 = -212, so
    // the corner must not be held at zero when the canvas is larger than the view.
    QCOMPARE(ed.window().canvas()->pos(), QPoint(view.width() / 2 - 512, view.height() / 2 - 512));
    QVERIFY(ed.window().canvas()->x() < 0 && ed.window().canvas()->y() < 0);
    QCOMPARE(ed.window().zoomFactor(), 8);
    // Center moves the canvas only: the stored centre point stays as the last zoom step left it,
    // even after the drag.
    QCOMPARE(ed.window().viewCentre(), centre);
}

void ViewTest::wheelZoomKeepsTheCellUnderThePointer() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 128, 128))});
    QWidget* area = ed.window().viewport()->client();
    // A fixed point in the viewport's coordinates, used for both the event and the check, so it
    // stays put while the canvas moves and grows beneath it.
    const QPoint at(300, 170);
    auto cellUnder = [&] {
        const QPoint p = ed.canvasPixelAt(at);
        return ed.window().canvasGeometry().cellAt(p.x(), p.y());
    };
    const CellPoint under = cellUnder();
    QVERIFY(ed.window().canvasGeometry().onMap(under));
    // Sends one wheel event with the given angle delta, where 120 is one notch. sendEvent does no
    // hit testing, so the receiving widget is chosen here and the local position is converted to
    // match it.
    auto turn = [&](int delta) {
        // delivered to the canvas when the pointer is over it, else to the viewport's area
        QWidget* target = ed.window().canvas()->geometry().contains(at)
                              ? static_cast<QWidget*>(ed.window().canvas())
                              : area;
        const QPoint local = target == area ? at : ed.canvasPixelAt(at);
        QWheelEvent e(QPointF(local), QPointF(area->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    // The second 32 is a notch at the upper limit: neither the zoom nor the cell under the pointer
    // may change. Unlike the button test, this one allows no drift at all.
    for (int z : {2, 4, 8, 16, 32, 32}) {
        turn(120);
        QCOMPARE(ed.window().zoomFactor(), z);
        QCOMPARE(ed.text("Label3"), QString::number(z));
        QCOMPARE(cellUnder(), under);
    }
    // Two notches in one event must give two steps, 32 to 16 to 8.
    turn(-240);
    QCOMPARE(ed.window().zoomFactor(), 8);
    QCOMPARE(cellUnder(), under);
    turn(60); // half a notch does nothing yet
    QCOMPARE(ed.window().zoomFactor(), 8);
    // The first 60 has to be remembered: 60 + 60 makes 120, one full notch, and so a single step
    // from 8 to 16.
    turn(60);
    QCOMPARE(ed.window().zoomFactor(), 16);
}

void ViewTest::loadingResetsTheZoomAndCentres() {
    TestFolder folder;
    Editor ed(folder);
    const QString path = folder.writeMap("m.txt", PatternMap(0, 0, 64, 32));
    ed.drop({path});
    ed.click("Command5");
    ed.click("Command5");
    // Dropping the same file again still counts as a load, so the zoom of 4 is given up even
    // though the map has the same size.
    ed.drop({path});
    QCOMPARE(ed.window().zoomFactor(), 1);
    QCOMPARE(ed.text("Label3"), QString("1"));
    const QSize view = ed.window().viewport()->clientSize();
    QCOMPARE(ed.window().canvas()->geometry(),
             QRect(view.width() / 2 - 32, view.height() / 2 - 16, 64, 32));
}

void ViewTest::drawCellRepaintsOnlyThatCellsBlock() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-8, -8, 16, 16))});
    ed.click("Command5");
    ed.click("Command5"); // zoom 4
    // Pixel (24, 20) is the first one right of the block that covers 20 to 23, so a block painted
    // one pixel too wide would change it.
    const QRgb neighbour = ed.canvasPixel(QPoint(4 * 5 + 4, 4 * 5));
    const QRgb before = ed.canvasPixel(QPoint(4 * 5, 4 * 5));
    Cell& c = ed.window().map()->at(2, 2); // column and row 7 - 2 = 5
    // Writes to the map directly, without any drawing, and jumps to a far height of the other sign
    // so that the colour is bound to differ.
    c.height = c.height > 0 ? -30000 : 30000;
    // the picture keeps the colour a cell was last drawn with until it is drawn again
    QCOMPARE(ed.canvasPixel(QPoint(4 * 5, 4 * 5)), before);
    ed.window().drawCell(2, 2);
    const QRgb now = ExpectedColour(ed.window(), 2, 2);
    QVERIFY(now != before);
    for (QPoint d : {QPoint(0, 0), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3)})
        QCOMPARE(ed.canvasPixel(QPoint(20, 20) + d), now);
    QCOMPARE(ed.canvasPixel(QPoint(4 * 5 + 4, 4 * 5)), neighbour);
    // a zoom change alone recolours nothing
    ed.click("Command5");
    // At zoom 8 the same cell starts at 8 * 5 = 40. Its new colour must survive the enlargement.
    QCOMPARE(ed.canvasPixel(QPoint(8 * 5, 8 * 5)), now);
}

// Apply recolours the floating block as well as the map, and shows or hides nothing.
void ViewTest::mapDialogRecoloursTheLayerAndKeepsItsVisibility() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command5"); // zoom 2
    ed.click("Command_SelALL");
    ed.click("Command2"); // the block floats over the whole map
    QWidget* layer = ed.window().layerView();
    QVERIFY(layer->isVisible());
    // layer pixel (6, 6) at zoom 2 is element (12, 12), taken from map cell (12, 12)
    const QPoint inside(6, 6);
    // Read before the option changes, to prove later that the layer was really recoloured.
    const QRgb before = ed.widgetPixel(layer, inside);
    QCOMPARE(before, ExpectedColour(ed.window(), 12, 12));
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    auto* apply = m->findChild<QPushButton*>("Command_Apply");
    m->optionTexture()->setChecked(true);
    const QRect placed = layer->geometry();
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(layer->isVisible());
    QCOMPARE(layer->geometry(), placed);
    QCOMPARE(ed.widgetPixel(layer, inside), ExpectedColour(ed.window(), 12, 12));
    QVERIFY(ed.widgetPixel(layer, inside) != before);
    // Canvas pixel (7, 7) at zoom 2 lies in column and row 3, which is cell 15 - 3 = 12 on both
    // axes. The map below the floating block must be recoloured too.
    QCOMPARE(ed.canvasPixel(QPoint(7, 7)), ExpectedColour(ed.window(), 12, 12));
    // once pasted the layer is hidden, and Apply leaves it so
    ed.click("Command7");
    QVERIFY(!layer->isVisible());
    m->optionHeight()->setChecked(true);
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(!layer->isVisible());
    QCOMPARE(ed.canvasPixel(QPoint(7, 7)), ExpectedColour(ed.window(), 12, 12));
}

// The mode follows the chosen option at once: a tool's redraw uses it, while the rest of the
// map keeps its colours until Apply.
void ViewTest::anUnappliedOptionColoursOnlyTheCellsDrawnAfterIt() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    const QRgb neighbour = ed.canvasPixel(ed.cellPixel(4, 5));
    ed.click("Command_Map");
    ed.window().mapDialog()->optionTexture()->setChecked(true);
    ed.click("Command_Pencil");
    ed.press(ed.cellPixel(5, 5));
    ed.release(ed.cellPixel(5, 5));
    QCOMPARE(ed.window().mapMode(), MapMode::Texture);
    QCOMPARE(ed.canvasPixel(ed.cellPixel(5, 5)), ExpectedColour(ed.window(), 5, 5));
    QCOMPARE(ed.canvasPixel(ed.cellPixel(4, 5)), neighbour);
    // Shows that the neighbour's texture colour differs from its height colour; if they were
    // equal, the check above would pass even after a full redraw.
    QVERIFY(neighbour != ExpectedColour(ed.window(), 4, 5));
}

// Undo shows the whole map in the mode of the moment: after an unapplied option it recolours
// also the pages it did not restore, as a whole-map undo does.
void ViewTest::undoAfterAnUnappliedOptionRecoloursTheWholeMap() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 300, 8))}); // three pages wide
    ed.click("Command_Pencil");
    // The dab gives Undo something to take back, at the opposite end of the map from the cell at x
    // = 290 that is watched.
    ed.press(ed.cellPixel(5, 5));
    ed.release(ed.cellPixel(5, 5));
    const QRgb farBefore = ed.canvasPixel(ed.cellPixel(290, 5));
    ed.click("Command_Map");
    ed.window().mapDialog()->optionTexture()->setChecked(true);
    ed.click("Command_Undo");
    QCOMPARE(ed.canvasPixel(ed.cellPixel(5, 5)), ExpectedColour(ed.window(), 5, 5));
    QCOMPARE(ed.canvasPixel(ed.cellPixel(290, 5)), ExpectedColour(ed.window(), 290, 5));
    // Guards against a pattern whose two colours match at this cell, which would hide a missing
    // redraw.
    QVERIFY(farBefore != ExpectedColour(ed.window(), 290, 5));
}

// Supplies main with an application object and runs the private slots as tests. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ViewTest)
#include "test_view.moc"
