// The "Change elevdump size" dialog: the page buttons and their minimum message, OK with and
// without the shrink question, Cancel and the close box, and what a change does to the window.

#include "clipboard/paste_layer.h"
#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/size_dialog.h"
#include "ui/map_canvas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace elev;
using namespace elev::ui;

// In these maps x grows to the west and y to the north: W is maxX, E is minX, N is maxY and S is
// minY. GridBounds lists minX, maxX, minY, maxY, while PatternMap takes minX, minY, width and
// height. A page is 128 cells, so PatternMap(-64, -64, 256, 128) is two pages wide and runs from E
// -64 to W 191 and from S -64 to N 63.
class SizeDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void opensWithTheCurrentBounds();
    void removingTheLastPageIsRefused_data();
    void removingTheLastPageIsRefused();
    void growingNorthKeepsTheCellsAndAsksNothing();
    void shrinkingAnsweredNoKeepsTheDialogOpen();
    void shrinkingAnsweredYesDropsThePage();
    void movingTheMapAwayLeavesOnlyZeroCells();
    void backToTheCurrentBoundsChangesNothing();
    void cancelAndTheCloseBoxForgetThePendingBounds();
    void aReadResetsTheDialog();
    void selectionAndLayerInARemovedPageComeBackOntoTheMap();
    void undoIsDisabledAfterAChange();
    void sizeTooLargeForTheMemoryIsRefusedAndKeepsEverything();
};

namespace {

// Both messages are compared character by character, with their \r\n and their spelling, so a
// change of wording in the dialog has to be made here too.
const QString kMinimum = QStringLiteral("This is minimum,\r\n 128 cells(one page) at last.");
const QString kShrink = QStringLiteral(
    "New size is less then current size,\r\n terrain data will be lost in some pages.");

// Returns the texts in the order of the names, so two results can be compared as whole lists.
QStringList Boxes(const Editor& ed, std::initializer_list<const char*> names) {
    QStringList texts;
    for (const char* n : names)
        texts << ed.text(n);
    return texts;
}

// The bounds the map has now. The order N, W, E, S is the same as in PendingBoxes(), which lets a
// test compare the two rows directly.
QStringList CurrentBoxes(const Editor& ed) {
    return Boxes(ed, {"Text_Nc", "Text_Wc", "Text_Ec", "Text_Sc"});
}
// The bounds that Apply would set; the page buttons change these and leave the current row alone.
QStringList PendingBoxes(const Editor& ed) {
    return Boxes(ed, {"Text_N", "Text_W", "Text_E", "Text_S"});
}

// Every cell of `old` that lies in the new map kept, every other cell of the new map zero.
void VerifyResized(const CellGrid& map, const CellGrid& old) {
    // Walks the new map only, so cells that were cut off are not looked at, and the bounds
    // themselves need a check of their own in the caller.
    for (int32_t y = map.minY(); y <= map.maxY(); ++y)
        for (int32_t x = map.minX(); x <= map.maxX(); ++x) {
            // The bounds are asked first, so old.at() is only called for cells the old map has.
            const Cell expected = old.bounds().contains(x, y) ? old.at(x, y) : Cell{};
            if (!(map.at(x, y) == expected))
                QFAIL(qPrintable(QString("cell %1, %2").arg(x).arg(y)));
        }
}

// Opens the size dialog, clicks the page buttons in turn, queues the answers for the question
// boxes that follow and clicks Apply.
void ApplyNewSize(Editor& ed, std::initializer_list<const char*> pageButtons,
                  std::initializer_list<QMessageBox::StandardButton> answers = {}) {
    ed.click("Command_ElevSize");
    for (const char* b : pageButtons)
        ed.click(b);
    // Without answers the queue is left untouched; a test that passes none expects no question.
    // Answers must be queued before Apply, because the question comes up during that click.
    if (answers.size() > 0)
        ed.boxes.answers = answers;
    ed.click("Command_E_S_Apply");
}

} // namespace

void SizeDialogTest::opensWithTheCurrentBounds() {
    TestFolder folder;
    Editor ed(folder);
    SizeDialog* dialog = ed.window().sizeDialog();
    QCOMPARE(dialog->windowTitle(), QString("Change elevdump size"));
    QVERIFY(!dialog->isModal());
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    ed.window().showNewMap(PatternMap(-64, -64, 256, 128), "m.txt");
    ed.click("Command_ElevSize");
    QVERIFY(dialog->isVisible());
    QCOMPARE(CurrentBoxes(ed), (QStringList{"N 63", "W 191", "E -64", "S -64"}));
    QCOMPARE(PendingBoxes(ed), CurrentBoxes(ed));
    // the buttons stand like a compass around the map's rectangle
    auto at = [&](const char* n) { return ed.find<QPushButton>(n)->geometry().center(); };
    // Widget y grows downwards, so north has the smaller y. On each side the plus button lies
    // further out than the minus button.
    QVERIFY(at("Command_Nplus").y() < at("Command_Nminus").y());
    QVERIFY(at("Command_Nminus").y() < at("Command_Sminus").y());
    QVERIFY(at("Command_Sminus").y() < at("Command_Splus").y());
    // West is on the left, as on the canvas, although west has the larger x in the map.
    QVERIFY(at("Command_Wplus").x() < at("Command_Wminus").x());
    QVERIFY(at("Command_Wminus").x() < at("Command_Eminus").x());
    QVERIFY(at("Command_Eminus").x() < at("Command_Eplus").x());
    QCOMPARE(ed.text("Command_Nplus"), QString("+1 page"));
    QCOMPARE(ed.text("Command_Eminus"), QString("-1 page"));
    // the main window stays usable
    QVERIFY(ed.window().isEnabled());
}

void SizeDialogTest::removingTheLastPageIsRefused_data() {
    QTest::addColumn<QString>("button");
    for (const char* b : {"Command_Nminus", "Command_Wminus", "Command_Eminus", "Command_Sminus"})
        QTest::newRow(b) << QString(b);
}

// The map is exactly one page each way, so a minus button on any side would leave no cells in that
// direction. The click must bring up one message with only an OK button and leave the pending
// bounds alone.
void SizeDialogTest::removingTheLastPageIsRefused() {
    QFETCH(QString, button);
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(PatternMap(-64, -64, 128, 128), "m.txt");
    ed.click("Command_ElevSize");
    ed.click(qPrintable(button));
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[0].text, kMinimum);
    QCOMPARE(ed.boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(PendingBoxes(ed), (QStringList{"N 63", "W 63", "E -64", "S -64"}));
}

void SizeDialogTest::growingNorthKeepsTheCellsAndAsksNothing() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid old = PatternMap(-64, -64, 128, 128);
    ed.window().showNewMap(old, "m.txt");
    ed.click("Command5"); // zoom 2, so that the kept corner is not the centred one by chance
    // Remembered before the change, to show later that Apply does not centre the canvas again.
    const QPoint corner = ed.window().canvas()->pos();
    ed.click("Command_ElevSize");
    ed.click("Command_Nplus");
    // One page further north: 63 + 128 = 191. The current row keeps 63 until Apply.
    QCOMPARE(ed.text("Text_N"), QString("N 191"));
    QCOMPARE(ed.text("Text_Nc"), QString("N 63"));
    ed.click("Command_E_S_Apply");
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(!ed.window().sizeDialog()->isVisible());
    const CellGrid& map = *ed.window().map();
    QCOMPARE(map.bounds(), (GridBounds{-64, 63, -64, 191}));
    VerifyResized(map, old);
    QCOMPARE(ed.text("Text_Size"), QString(" N 191    W 63    E -64    S -64"));
    // A resize cannot be undone, so the button is off afterwards.
    QVERIFY(!ed.find<QWidget>("Command_Undo")->isEnabled());
    QCOMPARE(CurrentBoxes(ed), (QStringList{"N 191", "W 63", "E -64", "S -64"}));
    QCOMPARE(PendingBoxes(ed), CurrentBoxes(ed));
    // the canvas keeps its top-left corner and takes the new size at the same zoom; the old
    // cells now appear a page times the zoom further down
    QCOMPARE(ed.window().canvas()->pos(), corner);
    // At zoom 2 the 128 x 256 cells take 256 x 512 pixels.
    QCOMPARE(ed.window().canvas()->size(), QSize(256, 512));
    // At zoom 2 pixel (px, py) shows the cell x = 63 - px / 2, y = 191 - py / 2. Row 256 is thus y
    // 63, the old top row; pixel (255, 511) is the south-east corner (-64, -64), and (0, 0) is the
    // new north-west corner.
    QCOMPARE(ed.canvasPixel(QPoint(0, 256)), ExpectedColour(ed.window(), 63, 63));
    QCOMPARE(ed.canvasPixel(QPoint(255, 511)), ExpectedColour(ed.window(), -64, -64));
    QCOMPARE(ed.canvasPixel(QPoint(0, 0)), ExpectedColour(ed.window(), 63, 191));
}

void SizeDialogTest::shrinkingAnsweredNoKeepsTheDialogOpen() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid old = PatternMap(-64, -64, 256, 128);
    ed.window().showNewMap(old, "m.txt");
    // Takes off the west page, so the pending W goes from 191 to 63 and 128 columns would be lost.
    ApplyNewSize(ed, {"Command_Wminus"}, {QMessageBox::No});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    const auto& box = ed.boxes.shown[0];
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(box.text, kShrink);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default button, so pressing Enter without reading does not drop any terrain.
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QVERIFY(ed.window().sizeDialog()->isVisible());
    // After No the pending bounds survive, so the user can correct them instead of starting again.
    QCOMPARE(ed.text("Text_W"), QString("W 63"));
    QCOMPARE(ed.text("Text_Wc"), QString("W 191"));
    QCOMPARE(ed.window().map()->bounds(), old.bounds());
    VerifyResized(*ed.window().map(), old);
}

void SizeDialogTest::shrinkingAnsweredYesDropsThePage() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid old = PatternMap(-64, -64, 256, 128);
    ed.window().showNewMap(old, "m.txt");
    ApplyNewSize(ed, {"Command_Wminus"}, {QMessageBox::Yes});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QVERIFY(!ed.window().sizeDialog()->isVisible());
    QCOMPARE(ed.window().map()->bounds(), (GridBounds{-64, 63, -64, 63}));
    VerifyResized(*ed.window().map(), old);
    QCOMPARE(ed.text("Text_Size"), QString(" N 63    W 63    E -64    S -64"));
    // At zoom 1 the canvas has one pixel for each remaining cell.
    QCOMPARE(ed.window().canvas()->size(), QSize(128, 128));
}

void SizeDialogTest::movingTheMapAwayLeavesOnlyZeroCells() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid old = PatternMap(-64, -64, 128, 128);
    ed.window().showNewMap(old, "m.txt");
    // The plus comes first because the map has a single page: a minus on it would be refused. The
    // height ends as it began, but y now runs from 64 to 191 and shares no row with the old -64 to
    // 63, so the question must come although the map is no smaller.
    ApplyNewSize(ed, {"Command_Nplus", "Command_Sminus"}, {QMessageBox::Yes});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].text, kShrink);
    QCOMPARE(ed.window().map()->bounds(), (GridBounds{-64, 63, 64, 191}));
    // No cell lies in both maps, so this demands zero everywhere.
    VerifyResized(*ed.window().map(), old);
}

void SizeDialogTest::backToTheCurrentBoundsChangesNothing() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid old = PatternMap(-64, -64, 128, 128);
    ed.window().showNewMap(old, "m.txt");
    // The address is kept to show that Apply leaves the same grid in place when the bounds have
    // not changed.
    const CellGrid* before = ed.window().map();
    // N goes from 63 to 191 and back to 63. The minus button takes away a page that was only
    // pending, so no question may follow.
    ApplyNewSize(ed, {"Command_Nplus", "Command_Nminus"});
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(!ed.window().sizeDialog()->isVisible());
    QCOMPARE(ed.window().map(), before);
    QCOMPARE(ed.window().map()->bounds(), old.bounds());
    VerifyResized(*ed.window().map(), old);
}

void SizeDialogTest::cancelAndTheCloseBoxForgetThePendingBounds() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(PatternMap(-64, -64, 128, 128), "m.txt");
    SizeDialog* dialog = ed.window().sizeDialog();
    ed.click("Command_ElevSize");
    ed.click("Command_Eplus");
    // East is the low end of x, so a page more there lowers the bound: -64 - 128 = -192.
    QCOMPARE(ed.text("Text_E"), QString("E -192"));
    ed.click("Command_E_S_Cancel");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(ed.text("Text_E"), QString("E -64"));
    ed.click("Command_ElevSize");
    ed.click("Command_Splus");
    QCOMPARE(ed.text("Text_S"), QString("S -192"));
    // Closing the dialog must act like Cancel; otherwise the pending page would still be there at
    // the next opening.
    dialog->close();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(ed.text("Text_S"), QString("S -64"));
    ed.click("Command_ElevSize");
    // Opened again, the dialog starts from the map's bounds, with neither of the two pages added
    // before.
    QCOMPARE(dialog->pendingBounds(), (GridBounds{-64, 63, -64, 63}));
    QCOMPARE(ed.window().map()->bounds(), (GridBounds{-64, 63, -64, 63}));
    QVERIFY(ed.boxes.shown.empty());
}

void SizeDialogTest::aReadResetsTheDialog() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(PatternMap(-64, -64, 128, 128), "m.txt");
    ed.click("Command_ElevSize");
    ed.click("Command_Nplus");
    // The new map arrives while the dialog is open with a page pending. Both rows must switch to
    // it, or Apply would put bounds meant for the former map on this one.
    ed.window().showNewMap(PatternMap(0, 0, 16, 8), "n.txt");
    QCOMPARE(CurrentBoxes(ed), (QStringList{"N 7", "W 15", "E 0", "S 0"}));
    QCOMPARE(PendingBoxes(ed), CurrentBoxes(ed));
}

void SizeDialogTest::selectionAndLayerInARemovedPageComeBackOntoTheMap() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(-64, -64, 256, 128), "m.txt");
    // select x 150 .. 160, y 0 .. 10 in the west page and copy it: the layer floats over it
    const auto pixel = [&](int32_t x, int32_t y) { return QPoint(191 - x, 63 - y); };
    // At zoom 1 the canvas starts at x 191, y 63, so the drag runs from pixel (41, 63) to (31, 53)
    // and covers 11 x 11 cells.
    ed.click("Command_Select");
    ed.move(pixel(150, 0));
    ed.press(pixel(150, 0));
    ed.move(pixel(160, 10), Qt::LeftButton);
    ed.release(pixel(160, 10));
    ed.click("Command2");
    ed.click("Command_HgtMinus");
    ed.press(pixel(0, 0)); // an edit, so that a snapshot waits
    ed.release(pixel(0, 0));
    QVERIFY(ed.find<QWidget>("Command_Undo")->isEnabled());
    // The layer's left and top lie one past its last cells: 160 + 1 and 10 + 1.
    QCOMPARE(w.pasteLayer().left(), 161);
    QCOMPARE(w.pasteLayer().top(), 11);

    ApplyNewSize(ed, {"Command_Wminus"}, {QMessageBox::Yes});
    const GridBounds map{-64, 63, -64, 63};
    QCOMPARE(w.map()->bounds(), map);
    // the selection becomes a two-cell strip along the new west edge
    QCOMPARE(w.selection().rect(), (GridBounds{62, 63, 0, 10}));
    QVERIFY(w.selection().exists());
    // the layer overlaps the map by its eastmost column, its block untouched
    QCOMPARE(w.pasteLayer().left(), 63 + 11);
    QCOMPARE(w.pasteLayer().top(), 11);
    QCOMPARE(w.pasteLayer().buffer().width(), 11);
    // at zoom 1: left MaxX + 1 - L, top MaxY + 1 - T, W by H
    QCOMPARE(w.layerView()->geometry(),
             QRect(map.maxX + 1 - w.pasteLayer().left(), map.maxY + 1 - w.pasteLayer().top(),
                   w.pasteLayer().width(), w.pasteLayer().height()));
    // The view starts at 64 - 74 = -10, so ten of its eleven columns lie beyond the left edge and
    // one pixel column remains in sight.
    QVERIFY(w.layerView()->isVisible());
    QCOMPARE(ed.text("Text_Paste"), QString::fromStdString(TextForPaste(w.pasteLayer())));
    // The shift counts from where the layer was copied: 161 - 74 = 87 cells to the east and none
    // to the north.
    QCOMPARE(ed.text("Text_Shift"), QString("N 0  E 87"));
    QVERIFY(!ed.find<QWidget>("Command_Undo")->isEnabled());
    // Paste writes the one column that lies over the map
    const CellGrid block = w.pasteLayer().buffer();
    ed.click("Command7");
    // Column 0 of the block is its eastmost one, since x grows to the west, and it lies on x 63.
    // The layer's rows start at y 0, so j is the row in both grids.
    for (int32_t j = 0; j < 11; ++j)
        QCOMPARE(w.map()->at(63, j), block.at(0, j));
}

void SizeDialogTest::undoIsDisabledAfterAChange() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid old = PatternMap(-64, -64, 128, 128);
    ed.window().showNewMap(old, "m.txt");
    ed.click("Command_HgtMinus");
    ed.press(QPoint(5, 5));
    ed.release(QPoint(5, 5));
    QVERIFY(ed.find<QWidget>("Command_Undo")->isEnabled());
    // A copy of the cells after the edit: the resize must carry this state over, not the map as it
    // was loaded.
    const CellGrid edited = *ed.window().map();
    ApplyNewSize(ed, {"Command_Eplus"});
    // The waiting snapshot has the old bounds and no longer fits the map, so it must not be
    // offered.
    QVERIFY(!ed.find<QWidget>("Command_Undo")->isEnabled());
    VerifyResized(*ed.window().map(), edited);
    // the next edit takes a snapshot of the new map, and Undo restores exactly that
    ed.press(QPoint(200, 5));
    // The canvas is now 256 pixels wide, and column 200 is x = 63 - 200 = -137. The edit therefore
    // falls in the added page, where a snapshot of the old size would have no cell.
    ed.release(QPoint(200, 5));
    QVERIFY(ed.find<QWidget>("Command_Undo")->isEnabled());
    ed.click("Command_Undo");
    VerifyResized(*ed.window().map(), edited);
}

// A new size whose map does not fit in the free memory is refused with a message; the map,
// the waiting undo snapshot, the selection and the canvas stay as they were.
void SizeDialogTest::sizeTooLargeForTheMemoryIsRefusedAndKeepsEverything() {
    // The test relies on a failed allocation being thrown and caught, so it cannot run in such a
    // build.
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(-64, -64, 128, 128), "m.txt");
    ed.click("Command_HgtMinus");
    ed.press(QPoint(5, 5));
    ed.release(QPoint(5, 5));
    // Selecting the whole map gives the refusal a selection that it must leave alone.
    ed.click("Command_SelALL");
    const CellGrid edited = *w.map();
    const QRect canvasBefore = w.canvas()->geometry();
    ed.click("Command_ElevSize");
    // The map starts with one page each way, so 127 more make 128 pages of 128 cells on each side.
    for (int k = 0; k < 127; ++k) { // 16384 x 16384 cells, 2 GiB
        ed.click("Command_Wplus");
        ed.click("Command_Nplus");
    }
    // Adding pages only changes the pending bounds; the memory is not needed before Apply, so no
    // message may come up yet.
    QVERIFY(ed.boxes.shown.empty());
    {
        // The cap of 1 GiB is below the 2 GiB that the new map needs, so the allocation fails
        // whatever the machine has. The inner block ends the cap's life before the checks and
        // their own allocations.
        AddressSpaceCap cap(uint64_t(1) << 30);
        ed.click("Command_E_S_Apply");
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[0].text,
             QString("The size was not changed: there is not enough free memory for it."));
    QVERIFY(*w.map() == edited);
    QCOMPARE(w.map()->bounds(), (GridBounds{-64, 63, -64, 63}));
    QCOMPARE(w.selection().rect(), (SelectionRect{-64, 63, -64, 63}));
    QCOMPARE(w.canvas()->geometry(), canvasBefore);
    // The current row must still show the old bounds, as the refused ones never became the map's.
    QCOMPARE(CurrentBoxes(ed), (QStringList{"N 63", "W 63", "E -64", "S -64"}));
    // the snapshot of the last edit still waits
    QVERIFY(ed.find<QWidget>("Command_Undo")->isEnabled());
    ed.click("Command_Undo");
    // Undo must lead back to the pattern as first shown, which proves that the snapshot was kept
    // whole and not just the button left enabled.
    QCOMPARE(*w.map(), PatternMap(-64, -64, 128, 128));
}

QTEST_MAIN(SizeDialogTest)
#include "test_size_dialog.moc"
