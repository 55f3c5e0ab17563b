// Maps at the four corners of the 32-bit cell coordinates in the window: the canvas's
// colouring, the grid over it and the overview show the same as for the same cells near the
// origin with page borders in the same places.

#include "support/corner_maps.h"
#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/overview_window.h"

#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

// The same cells near the origin, with the page border on the same side: the east edge on
// cell 0 for a map at the lowest x (or y), the west edge after cell -1 for one at the highest.
CellGrid NearTheOrigin(const GridBounds& corner) {
    const int32_t x0 = corner.minX == INT32_MIN ? 0 : -kCornerMapWidth;
    const int32_t y0 = corner.minY == INT32_MIN ? 0 : -kCornerMapHeight;
    return CornerPattern(GridBounds{x0, x0 + kCornerMapWidth - 1, y0, y0 + kCornerMapHeight - 1});
}

struct Shown {
    QImage picture;      // the canvas's picture, one pixel per cell
    QImage zoom1, zoom8; // the canvas on screen with the grid over it
    QImage overview;     // the overview's reduced picture
};

Shown ShowMap(Editor& ed, const TestFolder& folder, const CellGrid& map) {
    Shown s;
    ed.drop({folder.writeMap("m.txt", map)});
    if (!ed.window().map() || ed.window().map()->bounds() != map.bounds())
        return s;
    s.picture = ed.window().canvas()->picture();
    s.zoom1 = ed.window().canvas()->grab().toImage();
    while (ed.window().zoomFactor() < 8)
        ed.click("Command5");
    s.zoom8 = ed.window().canvas()->grab().toImage();
    s.overview = ed.window().conveniences()->overview()->reduced();
    return s;
}

} // namespace

class CornerMapsTest : public QObject {
    Q_OBJECT
  private slots:
    void showTheSameAsNearTheOrigin_data();
    void showTheSameAsNearTheOrigin();
    void theHarnessPatternMapFillsEveryCorner();
};

// The harness's own pattern reaches the edges of the coordinates too: its loops end there,
// and its cells are those of the same pattern near the origin.
void CornerMapsTest::theHarnessPatternMapFillsEveryCorner() {
    for (const CornerMap& corner : kCornerMaps) {
        const CellGrid map =
            PatternMap(corner.bounds.minX, corner.bounds.minY, kCornerMapWidth, kCornerMapHeight);
        QCOMPARE(map.bounds(), corner.bounds);
        const CellGrid near = PatternMap(0, 0, kCornerMapWidth, kCornerMapHeight);
        for (int32_t j = 0; j < kCornerMapHeight; ++j)
            for (int32_t i = 0; i < kCornerMapWidth; ++i) {
                const int32_t x = corner.bounds.minX + i, y = corner.bounds.minY + j;
                Cell expected = near.at(i, j);
                expected.rotation = uint8_t((int64_t(x) + y) & 3); // of the cell's own place
                QCOMPARE(map.at(x, y), expected);
            }
    }
}

void CornerMapsTest::showTheSameAsNearTheOrigin_data() {
    QTest::addColumn<int>("corner");
    for (int i = 0; i < int(std::size(kCornerMaps)); ++i)
        QTest::newRow(kCornerMaps[i].name) << i;
}

void CornerMapsTest::showTheSameAsNearTheOrigin() {
    QFETCH(int, corner);
    const GridBounds bounds = kCornerMaps[corner].bounds;
    TestFolder folder;
    Editor ed(folder);
    ed.window().conveniences()->setGridShown(true);
    ed.window().conveniences()->setOverviewShown(true);
    const Shown reference = ShowMap(ed, folder, NearTheOrigin(bounds));
    QVERIFY(!reference.picture.isNull());
    QVERIFY(!reference.overview.isNull());
    const Shown atCorner = ShowMap(ed, folder, CornerPattern(bounds));
    QVERIFY2(!atCorner.picture.isNull(), "the map at the corner was not read");
    QCOMPARE(atCorner.picture.size(), QSize(kCornerMapWidth, kCornerMapHeight));
    QCOMPARE(atCorner.picture, reference.picture);
    QCOMPARE(atCorner.zoom1, reference.zoom1);
    QCOMPARE(atCorner.zoom8, reference.zoom8);
    QCOMPARE(atCorner.overview, reference.overview);
}

QTEST_MAIN(CornerMapsTest)
#include "test_corner_maps.moc"
