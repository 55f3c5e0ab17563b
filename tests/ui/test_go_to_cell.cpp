// Go to cell: Ctrl+G opens the dialog; a cell or a page on the map is brought to the middle
// of the view at the current zoom; anything else is refused with a message and the view stays.

#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/viewport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

// Two by two pages, cells -64 .. 191 on both axes (pages 0 and 1).
void Load(Editor& ed, const TestFolder& folder) {
    // Page n covers the cells 128 * n - 64 .. 128 * n + 63 on an axis, so these bounds fall
    // exactly on page borders.
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 256, 256))});
    QVERIFY(ed.window().map());
}

GoToCellDialog* Dialog(Editor& ed) {
    return ed.window().conveniences()->goToCellDialog();
}

// Takes x and y as text, not numbers, so that the tests can also type blanks, letters or nothing.
// It opens the dialog directly, without Ctrl+G, and so does not depend on the window being active.
void Go(Editor& ed, bool page, const QString& x, const QString& y) {
    GoToCellDialog* d = Dialog(ed);
    d->showForTyping();
    (page ? d->pageOption() : d->cellOption())->setChecked(true);
    d->xBox()->setText(x);
    d->yBox()->setText(y);
    QTest::mouseClick(d->findChild<QPushButton*>("GoTo_Go"), Qt::LeftButton);
}

// The cell drawn at the viewport's middle pixel.
CellPoint CellAtViewMiddle(Editor& ed) {
    const QSize view = ed.window().viewport()->clientSize();
    // Works back from the screen to a cell through the canvas's current position and zoom, so the
    // result does not rest on what the dialog reports.
    const QPoint p =
        ed.canvasPixelAt(QPoint(int(ViewMiddle(view.width())), int(ViewMiddle(view.height()))));
    return ed.window().canvasGeometry().cellAt(p.x(), p.y());
}

} // namespace

// One test covers the shortcut; the other two are run once for each row of their _data tables, one
// for places that are reached and one for entries that are refused. Each run has a new editor.
class GoToCellTest : public QObject {
    Q_OBJECT
  private slots:
    void ctrlGOpensTheDialogOnlyWithAMap();
    void placeOnTheMapComesToTheMiddle_data();
    void placeOnTheMapComesToTheMiddle();
    void placeOffTheMapIsRefusedAndTheViewStays_data();
    void placeOffTheMapIsRefusedAndTheViewStays();
};

// Presses the shortcut twice, before and after a map is loaded, so the map is what makes the
// difference.
void GoToCellTest::ctrlGOpensTheDialogOnlyWithAMap() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().activateWindow();
    // Qt matches a window's shortcuts only while that window is active. Without the wait, the
    // first key press could be lost and the check for a hidden dialog would pass for the wrong
    // reason.
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(!Dialog(ed)->isVisible());
    Load(ed, folder);
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(Dialog(ed)->isVisible());
    // Cancel hides it and moves nothing
    const QRect canvas = ed.window().canvas()->geometry();
    QTest::mouseClick(Dialog(ed)->findChild<QPushButton*>("GoTo_Cancel"), Qt::LeftButton);
    QVERIFY(!Dialog(ed)->isVisible());
    QCOMPARE(ed.window().canvas()->geometry(), canvas);
}

// Each zoom must be a factor that the zoom button really stops at, because the test clicks until
// the factor is no longer below it and then expects exactly that value.
void GoToCellTest::placeOnTheMapComesToTheMiddle_data() {
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<CellPoint>("cell");
    QTest::newRow("a cell at zoom 1") << false << "100"
                                      << "-20" << 1 << CellPoint{100, -20};
    // A corner cell has to reach the middle as well, so the canvas may not be held back at the
    // view's edges.
    QTest::newRow("a corner cell at zoom 8") << false << "191"
                                             << "-64" << 8 << CellPoint{191, -64};
    QTest::newRow("the other corner at zoom 32") << false << "-64"
                                                 << "191" << 32 << CellPoint{-64, 191};
    QTest::newRow("blanks around the numbers") << false << " 7 "
                                               << "  -3" << 4 << CellPoint{7, -3};
    // page 1 covers the cells 64 .. 191; its middle cell is 127
    QTest::newRow("page 1, 0 at zoom 2") << true << "1"
                                         << "0" << 2 << CellPoint{127, -1};
    // Page 0 covers the cells -64 .. 63, and its middle cell is -1, as 127 is for page 1.
    // Different pages in x and y would show up a swap of the two.
    QTest::newRow("page 0, 1 at zoom 16") << true << "0"
                                          << "1" << 16 << CellPoint{-1, 127};
}

void GoToCellTest::placeOnTheMapComesToTheMiddle() {
    QFETCH(bool, page);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(int, zoom);
    QFETCH(CellPoint, cell);
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    while (ed.window().zoomFactor() < zoom)
        ed.click("Command5");
    // Read after the zoom clicks, since those set it, and before the jump, which must leave it
    // alone.
    const CellPoint centre = ed.window().viewCentre();
    Go(ed, page, x, y);
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(!Dialog(ed)->isVisible());
    QCOMPARE(CellAtViewMiddle(ed), cell);
    QCOMPARE(ed.window().zoomFactor(), zoom);
    QCOMPARE(ed.window().viewCentre(), centre); // only the zoom buttons set it
}

// The messages are compared whole. The first rows lie just one step outside: 192 after 191, and
// -65 before -64.
void GoToCellTest::placeOffTheMapIsRefusedAndTheViewStays_data() {
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("message");
    // The range line shared by the rows for cells; + binds tighter than <<, so each row adds it to
    // its own first sentence before the value is stored.
    const QString cells = "The map's cells run in X from -64 to 191 and in Y from -64 to 191.";
    const QString pages = "The map's pages run in X from 0 to 1 and in Y from 0 to 1.";
    QTest::newRow("west of the map") << false << "192"
                                     << "0"
                                     << "There is no cell 192, 0 on the map.\r\n" + cells;
    QTest::newRow("south of the map") << false << "0"
                                      << "-65"
                                      << "There is no cell 0, -65 on the map.\r\n" + cells;
    // The number must come back in the message as typed, not cut down to 32 bits.
    QTest::newRow("far beyond 32 bits") << false << "9000000000"
                                        << "0"
                                        << "There is no cell 9000000000, 0 on the map.\r\n" + cells;
    QTest::newRow("page 2") << true << "2"
                            << "0"
                            << "There is no page 2, 0 on the map.\r\n" + pages;
    QTest::newRow("page -1") << true << "0"
                             << "-1"
                             << "There is no page 0, -1 on the map.\r\n" + pages;
    // The largest and smallest 64-bit values are still whole numbers, so they are refused as pages
    // off the map. Multiplying them by the page size of 128 would overflow.
    QTest::newRow("the largest page number")
        << true << "9223372036854775807"
        << "-9223372036854775808"
        << "There is no page 9223372036854775807, -9223372036854775808 on the map.\r\n" + pages;
    QTest::newRow("not a number") << false << "12a"
                                  << "0"
                                  << "The cell's X and Y must be whole numbers.";
    // One bad box is enough for a refusal, even though the other holds a page that exists.
    QTest::newRow("empty") << true << "1"
                           << ""
                           << "The page's X and Y must be whole numbers.";
    QTest::newRow("a fraction") << false << "1.5"
                                << "0"
                                << "The cell's X and Y must be whole numbers.";
}

void GoToCellTest::placeOffTheMapIsRefusedAndTheViewStays() {
    QFETCH(bool, page);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, message);
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ed.click("Command5");
    // The geometry holds both position and size, so comparing it later catches a pan as well as a
    // change of zoom.
    const QRect canvas = ed.window().canvas()->geometry();
    Go(ed, page, x, y);
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, kEditorTitle);
    QCOMPARE(ed.boxes.shown[0].text, message);
    QCOMPARE(ed.window().canvas()->geometry(), canvas);
    QVERIFY(Dialog(ed)->isVisible()); // stays open for a correction
    QCOMPARE(Dialog(ed)->xBox()->text(), x);
}

// Runs the private slots as tests, except those ending in _data, which fill the table for the slot
// of the same name.
QTEST_MAIN(GoToCellTest)
#include "test_go_to_cell.moc"
