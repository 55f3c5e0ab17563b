// Fragments in the editor: "Save copied as fragment", a dropped fragment becoming the paste
// layer in the middle of the view, and the refusal of a malformed one.

#include "clipboard/paste_layer.h"
#include "formats/fragment_writer.h"
#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/map_canvas.h"
#include "ui/viewport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace elev;
using namespace elev::ui;

// Drives a whole editor through its own controls to check the path of a fragment: cells are
// copied, saved to a file, dropped on a map, floated as the paste layer and written by Paste. The
// other tests follow what a drop does to the layer, tool, title and save button already there, and
// how a malformed file or a failed save is reported. Each test builds its own folder and editor,
// so no state passes between them. Message boxes are read back from ed.boxes.shown, where an empty
// list means that nothing was refused.
class FragmentsTest : public QObject {
    Q_OBJECT
  private slots:
    void savedFragmentArrivesIntactOnAnotherMap();
    void droppedFragmentReplacesAFloatingLayer();
    void selectToolIsDroppedOtherToolsStay();
    void malformedFragmentIsRefusedAndChangesNothing_data();
    void malformedFragmentIsRefusedAndChangesNothing();
    void fragmentSaveFailureIsReportedLikeTheElevdumpOne();
};

namespace {

const QByteArray kHeader = "elevdump fragment for Kvor elevdump(3.6) editor.\r\n";

// Reads without text translation, so the \r\n line ends are compared as they are on disk. A file
// that cannot be opened gives an empty array, which shows up as a mismatch with the expected text.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Selects the rectangle (x0, y0) .. (x1, y1) of the map with "Select ALL" narrowed by the
// selection's own operation, then copies it.
void CopyCells(Editor& ed, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const GridBounds& b = ed.window().map()->bounds();
    const int z = ed.window().zoomFactor();
    // Pixels count from the map's highest x and y, so x grows to the left and y upwards. On a map
    // of cells 0 .. 31 at zoom 1, cell (3, 4) is at pixel (28, 27) and cell (9, 6) at (22, 25).
    auto pixel = [&](int32_t x, int32_t y) { return QPoint((b.maxX - x) * z, (b.maxY - y) * z); };
    ed.click("Command_Select");
    ed.move(pixel(x0, y0));
    ed.press(pixel(x0, y0));
    ed.move(pixel(x1, y1), Qt::LeftButton);
    ed.release(pixel(x1, y1));
    ed.click("Command2");
}

// Bounds are compared first because the loops run over those of a alone; with equal bounds each
// (x, y) is a cell of b too.
bool Same(const CellGrid& a, const CellGrid& b) {
    if (!(a.bounds() == b.bounds()))
        return false;
    for (int32_t y = a.minY(); y <= a.maxY(); ++y)
        for (int32_t x = a.minX(); x <= a.maxX(); ++x)
            if (!(a.at(x, y) == b.at(x, y)))
                return false;
    return true;
}

} // namespace

void FragmentsTest::savedFragmentArrivesIntactOnAnotherMap() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, 32, 32), "first.txt");
    CopyCells(ed, 3, 4, 9, 6);
    ed.click("Command10"); // a turned block is saved as turned
    // Must be a copy: the drop further down replaces the layer's buffer, and a reference would
    // then compare the fragment with itself.
    const CellGrid block = w.pasteLayer().buffer();
    // the turn makes the 7 x 3 block 3 wide and 8 high (the heights land one row north)
    QCOMPARE(block.bounds(), (GridBounds{0, 2, 0, 7}));
    SaveDialog* save = w.saveDialog();
    QVERIFY(save->saveFragmentButton()->isEnabled());
    save->show();
    save->pathBox()->setText(folder.path("piece.txt"));
    QTest::mouseClick(save->saveFragmentButton(), Qt::LeftButton);
    QVERIFY(!save->isVisible());
    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(ReadAll(folder.path("piece.txt")), QByteArray::fromStdString(WriteFragment(block)));

    // another map, viewed at zoom 2 and panned, takes it as its paste layer
    const CellGrid second = PatternMap(-100, 50, 300, 200);
    w.showNewMap(second, "second.txt");
    ed.click("Command5");
    ed.drop({folder.path("piece.txt")});
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(Same(w.pasteLayer().buffer(), block));
    QCOMPARE(w.pasteLayer().state(), LayerState::FromFragment);
    QVERIFY(w.pasteLayer().isFragment());
    QVERIFY(w.layerView()->isVisible());
    const QSize view = w.viewport()->clientSize();
    // The expected place comes from the editor's own placing function, fed with the live view,
    // canvas position and zoom, so the check is that the drop passes on the same values. The 3 and
    // 7 are the turned block's size without the extra row that the turn adds; the buffer, and so
    // the layer on screen, is 8 rows high (16 pixels at zoom 2).
    const CanvasPoint at =
        PlaceFragment(view.width(), view.height(), double(w.canvas()->x()), double(w.canvas()->y()),
                      w.zoomFactor(), second.bounds(), 3, 7);
    QCOMPARE(w.pasteLayer().left(), at.x);
    QCOMPARE(w.pasteLayer().top(), at.y);
    // the layer lies over the canvas where its edges say, element by element in its colour
    QCOMPARE(w.layerView()->geometry(), QRect(int((second.maxX() + 1 - at.x) * 2),
                                              int((second.maxY() + 1 - at.y) * 2), 6, 16));
    QCOMPARE(w.windowTitle(), QString("Kvor elevdump(3.6) editor.    second.txt    piece.txt"));
    QCOMPARE(ed.text("Text_Paste"), QString::fromStdString(TextForPaste(w.pasteLayer())));
    QVERIFY(ed.text("Text_Shift").isEmpty());
    QVERIFY(ed.text("Text_Copy").isEmpty());
    for (const char* on : {"Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(ed.find<QWidget>(on)->isEnabled(), on);
    // the read disabled "Save copied as fragment"; the fragment leaves it so
    QVERIFY(!save->saveFragmentButton()->isEnabled());
    // A floating fragment has written nothing yet: the map is unchanged and there is no step to
    // undo.
    QCOMPARE(*w.map(), second);
    QVERIFY(!ed.find<QWidget>("Command_Undo")->isEnabled());

    // Paste writes it where it floats
    ed.click("Command7");
    // The layer's left and top are edges, one past its highest x and y. Taking off the width 3 and
    // the height 8 gives its lowest cell: a left edge of 50 would cover the cells 47 .. 49.
    const int64_t e = at.x - 3, s = at.y - 8;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 8; ++j)
            QCOMPARE(w.map()->at(int32_t(e + i), int32_t(s + j)), block.at(i, j));
}

void FragmentsTest::droppedFragmentReplacesAFloatingLayer() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, 40, 30), "m.txt");
    CopyCells(ed, 2, 2, 5, 5);
    QVERIFY(w.saveDialog()->saveFragmentButton()->isEnabled());
    // Makes sure that the copy filled this box; otherwise finding it empty after the drop would
    // prove nothing.
    QVERIFY(!ed.text("Text_Shift").isEmpty());
    ed.drop({folder.write("f.txt", kHeader + "2 3 -150 7 2 H\r\n0 0 5 1 1\r\n")});
    QVERIFY(ed.boxes.shown.empty());
    const CellGrid& block = w.pasteLayer().buffer();
    // The two listed cells, (2, 3) and (0, 0), span columns 0 .. 2 and rows 0 .. 3. A place inside
    // that span with no line of its own, such as (1, 1), holds a default cell.
    QCOMPARE(block.bounds(), (GridBounds{0, 2, 0, 3}));
    QCOMPARE(block.at(2, 3), (Cell{-150, 7, 2, true}));
    QCOMPARE(block.at(0, 0), (Cell{5, 1, 1, false}));
    QCOMPARE(block.at(1, 1), Cell{});
    QVERIFY(ed.text("Text_Shift").isEmpty());
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    // a copied layer had enabled it; the fragment keeps it enabled
    QVERIFY(w.saveDialog()->saveFragmentButton()->isEnabled());
    QCOMPARE(w.windowTitle(), QString("Kvor elevdump(3.6) editor.    m.txt    f.txt"));
}

// Drops the same file under two tools, since only the select tool gives way to the new layer.
void FragmentsTest::selectToolIsDroppedOtherToolsStay() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, 40, 30), "m.txt");
    const QString f = folder.write("f.txt", kHeader + "1 1 100 3 0\r\n");
    ed.click("Command_Select");
    ed.drop({f});
    QCOMPARE(w.activeTool(), ToolKind::None);
    QVERIFY(ed.find<QWidget>("Command_Select")->isVisible());
    ed.click("Command_Pencil");
    ed.drop({f});
    QCOMPARE(w.activeTool(), ToolKind::Pencil);
}

void FragmentsTest::malformedFragmentIsRefusedAndChangesNothing_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("says");
    QTest::newRow("four fields") << QByteArray("0 0 1 2 3\r\n1 0 5 5\r\n") << "line 3";
    QTest::newRow("not a number") << QByteArray("0 0 x 2 3\r\n") << "line 2";
    QTest::newRow("texture 256") << QByteArray("0 0 1 256 3\r\n") << "line 2";
    QTest::newRow("negative column") << QByteArray("\r\n-1 0 1 2 3\r\n") << "line 3";
    QTest::newRow("no cell") << QByteArray("\r\n") << "no cell";
}

// Starts from a copied layer, so that there is something to lose, and records layer, place, title
// and text before the drop. All of them must be the same after exactly one message.
void FragmentsTest::malformedFragmentIsRefusedAndChangesNothing() {
    QFETCH(QByteArray, body);
    QFETCH(QString, says);
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    const CellGrid map = PatternMap(0, 0, 40, 30);
    w.showNewMap(map, "m.txt");
    CopyCells(ed, 2, 2, 5, 6);
    const CellGrid block = w.pasteLayer().buffer();
    const OutlineBox place = w.pasteLayer().geometry();
    const QString title = w.windowTitle();
    const QString paste = ed.text("Text_Paste");
    ed.drop({folder.write("bad.txt", kHeader + body)});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QVERIFY2(ed.boxes.shown[0].text.contains(says), qPrintable(ed.boxes.shown[0].text));
    QVERIFY(Same(w.pasteLayer().buffer(), block));
    QCOMPARE(w.pasteLayer().geometry(), place);
    QCOMPARE(w.pasteLayer().state(), LayerState::FromCopy);
    QVERIFY(!w.pasteLayer().isFragment());
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(ed.text("Text_Paste"), paste);
    QVERIFY(Same(*w.map(), map));
}

// Sends one path in a folder that the test never creates through both save buttons, then compares
// the two messages with each other, so the wording can change as long as it changes for both.
void FragmentsTest::fragmentSaveFailureIsReportedLikeTheElevdumpOne() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, 16, 16), "m.txt");
    CopyCells(ed, 2, 2, 5, 5);
    SaveDialog* save = w.saveDialog();
    const QString path = folder.path("missing/piece.txt");
    save->show();
    save->pathBox()->setText(path);
    QTest::mouseClick(save->saveButton(), Qt::LeftButton);
    // Shown again for the second button. The path is not typed again: the click uses what the box
    // still holds.
    save->show();
    QTest::mouseClick(save->saveFragmentButton(), Qt::LeftButton);
    QVERIFY(!save->isVisible());
    QCOMPARE(ed.boxes.shown.size(), size_t(2));
    QCOMPARE(ed.boxes.shown[1].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[1].title, ed.boxes.shown[0].title);
    QCOMPARE(ed.boxes.shown[1].text, ed.boxes.shown[0].text);
    QVERIFY(!QFile::exists(path));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included after it.
QTEST_MAIN(FragmentsTest)
#include "test_fragments.moc"
