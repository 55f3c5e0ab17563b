// A value typed into a paint box is taken when the user then presses on the map or on the
// paste layer, without leaving the box first: the press takes the keyboard focus from the box,
// as a click on a tool button does, so the box commits before the tool acts.

#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"

#include <QLineEdit>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

constexpr int32_t kW = 32, kH = 24; // the test map: x 0 .. 31, y 0 .. 23

void TypeInto(Editor& ed, const char* name, const QString& text) {
    auto* box = ed.find<QLineEdit>(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QVERIFY(box->hasFocus());
}

// A drag of the Select tool from cell (x0, y0) to (x1, y1) on the widget under those cells.
void DragSelection(Editor& ed, QWidget* on, CellPoint from, CellPoint to) {
    const QPoint offset = on == ed.window().canvas() ? QPoint() : on->pos();
    const QPoint a = ed.cellPixel(int32_t(from.x), int32_t(from.y)) - offset;
    const QPoint b = ed.cellPixel(int32_t(to.x), int32_t(to.y)) - offset;
    ed.moveOn(on, a);
    ed.pressOn(on, a);
    ed.moveOn(on, b, Qt::LeftButton);
    ed.releaseOn(on, b);
}

int FieldOf(const Cell& c, const char* box) {
    const QString b = QLatin1String(box);
    if (b == "Text_color1_Hgt")
        return c.height;
    if (b == "Text_color1_Tex")
        return c.texture;
    return c.rotation;
}

} // namespace

class TypedValuesTest : public QObject {
    Q_OBJECT
  private slots:
    void pressOnTheMapCommitsTheBoxFirst_data();
    void pressOnTheMapCommitsTheBoxFirst();
    void pressOnThePasteLayerCommitsTheBoxFirst();
};

void TypedValuesTest::pressOnTheMapCommitsTheBoxFirst_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("height 5") << "Text_color1_Hgt"
                              << "5" << 500;
    QTest::newRow("texture 7") << "Text_color1_Tex"
                               << "7" << 7;
    QTest::newRow("rotation 2") << "Text_color1_R"
                                << "2" << 2;
}

// Typing 5 in H and then dragging a selection must leave H showing 5, and the fill that
// follows must write 5.
void TypedValuesTest::pressOnTheMapCommitsTheBoxFirst() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    const QByteArray name = box.toLatin1();
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    ed.click("Command_Select");
    TypeInto(ed, name.constData(), typed);
    DragSelection(ed, ed.window().canvas(), {10, 10}, {12, 11});
    QCOMPARE(ed.text(name.constData()), typed);
    QVERIFY(ed.window().canvas()->hasFocus());
    QVERIFY(ed.window().selection().exists());
    ed.click("Command_FillRec");
    ed.press(ed.cellPixel(11, 10));
    ed.release(ed.cellPixel(11, 10));
    for (int32_t y = 10; y <= 11; ++y)
        for (int32_t x = 10; x <= 12; ++x)
            QCOMPARE(FieldOf(ed.window().map()->at(x, y), name.constData()), stored);
    QCOMPARE(ed.text(name.constData()), typed);
}

void TypedValuesTest::pressOnThePasteLayerCommitsTheBoxFirst() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    ed.click("Command_Select");
    DragSelection(ed, ed.window().canvas(), {4, 4}, {9, 8});
    ed.click("Command2");
    QWidget* layer = ed.window().layerView();
    QVERIFY(layer->isVisible());
    TypeInto(ed, "Text_color1_Hgt", "-2.5");
    // a right-button move of the layer, pressed while the box still has the focus
    const QPoint at = ed.cellPixel(6, 6) - layer->pos();
    ed.pressOn(layer, at, Qt::RightButton);
    ed.releaseOn(layer, at, Qt::RightButton);
    QCOMPARE(ed.text("Text_color1_Hgt"), QString("-2.5"));
    QCOMPARE(ed.window().paintCell().height, -250);
    QVERIFY(layer->hasFocus());
    // and a pencil dab on the layer paints the typed height
    ed.click("Command_Pencil");
    ed.pressOn(layer, at);
    ed.releaseOn(layer, at);
    const CellGrid& block = ed.window().pasteLayer().buffer();
    bool painted = false;
    for (int32_t y = block.minY(); y <= block.maxY(); ++y)
        for (int32_t x = block.minX(); x <= block.maxX(); ++x)
            painted = painted || block.at(x, y).height == -250;
    QVERIFY(painted);
}

QTEST_MAIN(TypedValuesTest)
#include "test_typed_values.moc"
