// The grid over the canvas: off by default, G toggles it and the choice is remembered; page
// borders at every zoom on the file format's page boundaries, cell borders from zoom 8, in
// black and white dashes that show over every colouring.

#include "render/cell_colour.h"
#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/grid_overlay.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/settings_store.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

// Two by two pages: cells -64 .. 191 on both axes. Page borders lie east of the cells 192
// (the map's west edge), 64 and -64 (the map's east edge); the same for y.
CellGrid TwoByTwoPages() {
    return PatternMap(-64, -64, 256, 256);
}

constexpr QRgb kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// The dash colour of a grid pixel: tiles of `dash` pixels from the canvas's corner.
QRgb Dash(int dash, QPoint p) {
    return ((p.x() / dash + p.y() / dash) % 2) ? kBlack : kWhite;
}

// The colour a cell pixel shows without the grid.
QRgb CellAt(Editor& ed, QPoint p) {
    const CanvasGeometry& g = ed.window().canvasGeometry();
    const CellPoint c = g.cellAt(p.x(), p.y());
    return ExpectedColour(ed.window(), int32_t(c.x), int32_t(c.y));
}

void Load(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("m.txt", TwoByTwoPages())});
    QVERIFY(ed.window().map());
}

void ZoomTo(Editor& ed, int zoom) {
    while (ed.window().zoomFactor() < zoom)
        ed.click("Command5");
}

// The canvas pixel near the top-left corner of a map cell.
QPoint CellPixel(Editor& ed, int32_t x, int32_t y) {
    const PixelRect r = ed.window().canvasGeometry().cellRect(x, y);
    return QPoint(int(r.x) + 1, int(r.y) + 1);
}

// The Select tool drags a selection from one cell to another.
void SelectCells(Editor& ed, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ed.click("Command_Select");
    ed.move(CellPixel(ed, x0, y0));
    ed.press(CellPixel(ed, x0, y0));
    ed.move(CellPixel(ed, x1, y1), Qt::LeftButton);
    ed.release(CellPixel(ed, x1, y1));
}

void SendToLayer(Editor& ed, QEvent::Type type, QPoint at, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
    QWidget* layer = ed.window().layerView();
    QMouseEvent e(type, QPointF(at), QPointF(layer->mapToGlobal(at)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(layer, &e);
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT
  private slots:
    void offByDefaultAndToggledByGAndRemembered();
    void zoom8DrawsPageAndCellBorders();
    void zoom1DrawsOnlyPageBorders();
    void linesShowOverEveryColouring_data();
    void linesShowOverEveryColouring();
    void pageBordersFollowTheFileFormatNotTheMapCorner();
    void linesGoOnOverTheFloatingBlock();
    void linesOverAMovedBlockStayOnTheMapsPlaces();
};

void GridTest::offByDefaultAndToggledByGAndRemembered() {
    TestFolder folder;
    {
        Editor ed(folder);
        Load(ed, folder);
        QVERIFY(!ed.window().conveniences()->gridShown());
        const QPoint border(128, 40); // the page border east of cell 64, at zoom 1
        QCOMPARE(ed.canvasPixel(border), CellAt(ed, border));
        ed.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
        ed.find<QWidget>("Command1")->setFocus();
        QTest::keyClick(&ed.window(), Qt::Key_G);
        QVERIFY(ed.window().conveniences()->gridShown());
        QCOMPARE(ed.canvasPixel(border), Dash(kPageDash, border));
        QCOMPARE(SettingsStore().value(EditorConveniences::kShowGrid), QString("True"));
    }
    {
        Editor ed(folder); // the next start shows it again
        QVERIFY(ed.window().conveniences()->gridShown());
        ed.window().conveniences()->setGridShown(false);
    }
    Editor ed(folder);
    QVERIFY(!ed.window().conveniences()->gridShown());
}

void GridTest::zoom8DrawsPageAndCellBorders() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ed.window().conveniences()->setGridShown(true);
    ZoomTo(ed, 8);
    // page borders: the map's west edge (column 0), east of cell 64 (column 128 * 8), and the
    // map's east edge on the canvas's last column; the same for the rows
    const int last = 256 * 8 - 1;
    for (int c : {0, 1024, last})
        for (int r : {3, 9, 250, 1030, 2000})
            QCOMPARE(ed.canvasPixel({c, r}), Dash(kPageDash, {c, r}));
    for (int r : {0, 1024, last})
        for (int c : {5, 700, 1999})
            QCOMPARE(ed.canvasPixel({c, r}), Dash(kPageDash, {c, r}));
    // cell borders on every eighth column and row in between, dotted
    for (int c : {8, 16, 1016, 1032})
        for (int r : {3, 9, 1030})
            QCOMPARE(ed.canvasPixel({c, r}), Dash(kCellDash, {c, r}));
    for (int r : {8, 1016})
        for (int c : {5, 1999})
            QCOMPARE(ed.canvasPixel({c, r}), Dash(kCellDash, {c, r}));
    // everything else is the cell's own colour
    for (QPoint p : {QPoint(1, 1), QPoint(7, 7), QPoint(9, 15), QPoint(1025, 1023),
                     QPoint(last - 1, last - 1), QPoint(1023, 1031)})
        QCOMPARE(ed.canvasPixel(p), CellAt(ed, p));
    // at zoom 4 the cell borders are gone
    ed.click("Command6");
    QCOMPARE(ed.canvasPixel({8, 3}), CellAt(ed, {8, 3}));
    QCOMPARE(ed.canvasPixel({512, 3}), Dash(kPageDash, {512, 3}));
}

void GridTest::linesGoOnOverTheFloatingBlock() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ed.window().conveniences()->setGridShown(true);
    ZoomTo(ed, 8);
    ed.click("Command_SelALL");
    ed.click("Command2"); // the whole map floats over itself
    QVERIFY(ed.window().layerView()->isVisible());
    // the layer's own outline runs along its edges; inside it the map's lines go on
    for (QPoint p : {QPoint(1024, 40), QPoint(1024, 1500), QPoint(300, 1024)})
        QCOMPARE(ed.canvasPixel(p), Dash(kPageDash, p));
    for (QPoint p : {QPoint(1032, 40), QPoint(40, 1016)})
        QCOMPARE(ed.canvasPixel(p), Dash(kCellDash, p));
    QCOMPARE(ed.canvasPixel({1025, 41}), CellAt(ed, {1025, 41}));
    // G off takes them off the block too
    ed.window().conveniences()->setGridShown(false);
    QCOMPARE(ed.canvasPixel({1024, 40}), CellAt(ed, {1024, 40}));
}

// A block that floats away from the canvas's corner, and then moves, still shows the map's
// lines where the map has them, not where the block's own corner would put them.
void GridTest::linesOverAMovedBlockStayOnTheMapsPlaces() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ed.window().conveniences()->setGridShown(true);
    ZoomTo(ed, 8);
    SelectCells(ed, 100, 100, 20, 20); // canvas pixels 728 .. 1375 on both axes
    ed.click("Command2");
    MapCanvas* layer = ed.window().layerView();
    QVERIFY(layer->isVisible());
    QCOMPARE(layer->pos(), QPoint(728, 728));
    const auto linesShowAtTheMapsPlaces = [&] {
        for (QPoint p : {QPoint(1024, 1000), QPoint(900, 1024)})
            QCOMPARE(ed.canvasPixel(p), Dash(kPageDash, p));
        for (QPoint p : {QPoint(1032, 1000), QPoint(1000, 1016)})
            QCOMPARE(ed.canvasPixel(p), Dash(kCellDash, p));
    };
    linesShowAtTheMapsPlaces();
    // dragged by the right button three cells west and two north
    const QPoint grab = QPoint(1100, 1100) - layer->pos();
    SendToLayer(ed, QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    SendToLayer(ed, QEvent::MouseMove, grab - QPoint(24, 16), Qt::NoButton, Qt::RightButton);
    SendToLayer(ed, QEvent::MouseButtonRelease, grab - QPoint(24, 16), Qt::RightButton,
                Qt::NoButton);
    QCOMPARE(layer->pos(), QPoint(704, 712));
    linesShowAtTheMapsPlaces();
}

void GridTest::zoom1DrawsOnlyPageBorders() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ed.window().conveniences()->setGridShown(true);
    for (int c : {0, 128, 255})
        for (int r : {1, 77, 200})
            QCOMPARE(ed.canvasPixel({c, r}), Dash(kPageDash, {c, r}));
    for (QPoint p : {QPoint(1, 1), QPoint(127, 127), QPoint(129, 5), QPoint(254, 254), QPoint(8, 8),
                     QPoint(64, 64)})
        QCOMPARE(ed.canvasPixel(p), CellAt(ed, p));
}

void GridTest::linesShowOverEveryColouring_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("gray") << SettingsStore::kMapHeight;
    QTest::newRow("colour bands") << SettingsStore::kMapHeight2;
    QTest::newRow("textures") << SettingsStore::kMapTexture;
}

// Whatever colour the cells have, every stretch of a line shows pixels that differ from it.
void GridTest::linesShowOverEveryColouring() {
    QFETCH(QString, key);
    TestFolder folder;
    for (const QString& k :
         {SettingsStore::kMapHeight, SettingsStore::kMapHeight2, SettingsStore::kMapTexture})
        SettingsStore().setValue(k, k == key ? QStringLiteral("True") : QStringLiteral("False"));
    Editor ed(folder);
    Load(ed, folder);
    ed.window().conveniences()->setGridShown(true);
    ZoomTo(ed, 8);
    // along a page border (column 1024) and along a cell border (row 16), in stretches of
    // one dash pair
    for (int r = 0; r + 2 * kPageDash <= 2048; r += 61) {
        int differing = 0;
        for (int i = r; i < r + 2 * kPageDash; ++i)
            differing += ed.canvasPixel({1024, i}) != CellAt(ed, {1024, i}) ? 1 : 0;
        QVERIFY2(differing > 0, qPrintable(QString::number(r)));
    }
    for (int c = 3; c + 2 * kCellDash <= 2048; c += 67) {
        int differing = 0;
        for (int i = c; i < c + 2 * kCellDash; ++i)
            differing += ed.canvasPixel({i, 16}) != CellAt(ed, {i, 16}) ? 1 : 0;
        QVERIFY2(differing > 0, qPrintable(QString::number(c)));
    }
}

// A map that starts in the middle of a page: the borders lie where the pages of the file
// meet, not every 128 cells from the map's corner.
void GridTest::pageBordersFollowTheFileFormatNotTheMapCorner() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 200, 8))}); // x 0 .. 199, y 0 .. 7
    ed.window().conveniences()->setGridShown(true);
    const CanvasGeometry& g = ed.window().canvasGeometry();
    for (int c = 0; c < 200; ++c) {
        const int64_t x = g.cellAt(c, 0).x; // the cell of this column
        // a page border lies on the first column of the cell east of a page's last cell
        const bool border = (x + 1 + 64) % 128 == 0;
        QCOMPARE(GridColumnKind(g, c) == GridLine::Page, border);
        QCOMPARE(ed.canvasPixel({c, 3}), border ? Dash(kPageDash, {c, 3}) : CellAt(ed, {c, 3}));
    }
}

QTEST_MAIN(GridTest)
#include "test_grid.moc"
