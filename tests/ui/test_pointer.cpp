// The pointer over the canvas: cell under a pixel, status line, panning, layout and size.

#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/number_text.h"
#include "ui/viewport.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace elev;
using namespace elev::ui;

class PointerTest : public QObject {
    Q_OBJECT
  private slots:
    void pixelToCellAtEveryZoomOnNegativeCoordinates();
    void statusTextNamesTheCellAndItsValues();
    void movesWithinOneCellAreDropped();
    void offMapPointerKeepsTheLastStatus();
    void rightDragPansWithTheGrabHandAndStaysReachable();
    void pressPointIsTheRoundedPixelCentre();
    void windowKeepsItsMinimumSizeAndLayout();
    void shrinkingPullsTheCanvasBack();
    void windowSystemResizeBelowTheMinimumSnapsBack();
};

namespace {
Cell& CellOf(Editor& ed, int32_t x, int32_t y) {
    return ed.window().map()->at(x, y);
}
} // namespace

void PointerTest::pixelToCellAtEveryZoomOnNegativeCoordinates() {
    TestFolder folder;
    Editor ed(folder);
    const CellGrid map = PatternMap(-200, -150, 64, 48); // x -200..-137, y -150..-103
    ed.drop({folder.writeMap("m.txt", map)});
    for (int z = 1; z <= 32; z *= 2) {
        QCOMPARE(ed.window().zoomFactor(), z);
        // the first and last pixel of a cell's block name that cell; the next pixel the neighbour
        const int32_t x = -170, y = -120;
        const QPoint first((map.maxX() - x) * z, (map.maxY() - y) * z);
        for (QPoint p : {first, first + QPoint(z - 1, z - 1)}) {
            ed.move(p);
            QVERIFY2(ed.text("Text_Cell_Info").startsWith(" S 120 - E 170    H "),
                     qPrintable(ed.text("Text_Cell_Info")));
            QCOMPARE(ed.window().lastCanvasCell(), (CellPoint{x, y}));
        }
        ed.move(first + QPoint(z, z));
        QCOMPARE(ed.window().lastCanvasCell(), (CellPoint{x - 1, y - 1}));
        // the corners of the canvas
        ed.move(QPoint(0, 0));
        QCOMPARE(ed.window().lastCanvasCell(), (CellPoint{map.maxX(), map.maxY()}));
        ed.move(QPoint(64 * z - 1, 48 * z - 1));
        QCOMPARE(ed.window().lastCanvasCell(), (CellPoint{map.minX(), map.minY()}));
        ed.click("Command5");
    }
}

void PointerTest::statusTextNamesTheCellAndItsValues() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-8, -8, 64, 136))}); // x -8..55, y -8..127
    const CanvasGeometry& g = ed.window().canvasGeometry();
    auto pixelOf = [&](int32_t x, int32_t y) {
        const PixelRect r = g.cellRect(x, y);
        return QPoint(int(r.x), int(r.y));
    };
    CellOf(ed, 45, 123) = Cell{1250, 3, 0, false, 0};
    CellOf(ed, -4, -7) = Cell{-32768, 62, 3, true, 0};
    CellOf(ed, 0, 0) = Cell{100, 0, 0, false, 0};
    CellOf(ed, 1, 0) = Cell{-5, 9, 2, false, 0};
    const std::pair<QPoint, const char*> cases[] = {
        {pixelOf(45, 123), " N 123 - W 45    H 12.5    T 3    R 0     No Hole"},
        {pixelOf(-4, -7), " S 7 - E 4    H -327.68    T 62    R 3     Hole"},
        {pixelOf(0, 0), " N 0 - W 0    H 1    T 0    R 0     No Hole"},
        {pixelOf(1, 0), " N 0 - W 1    H -0.05    T 9    R 2     No Hole"},
    };
    // The height uses the user's decimal separator, whatever the desktop's locale is.
    const QLocale desktop;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const auto& [pixel, text] : cases) {
            ed.move(pixel);
            const QString expected =
                QString::fromLatin1(text).replace(QLatin1Char('.'), locale.decimalPoint());
            QCOMPARE(ed.text("Text_Cell_Info"), expected);
            const QString where = expected.section("    H", 0, 0);
            QCOMPARE(ed.window().canvas()->toolTip(), where);
        }
    }
    QLocale::setDefault(QLocale::c());
    // a press shows the status too
    ed.press(pixelOf(45, 123));
    QCOMPARE(ed.text("Text_Cell_Info"),
             QString(" N 123 - W 45    H 12.5    T 3    R 0     No Hole"));
    ed.release(pixelOf(45, 123));
    QLocale::setDefault(desktop);
}

void PointerTest::movesWithinOneCellAreDropped() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 32, 32))});
    ed.click("Command5");
    ed.click("Command5");  // zoom 4
    ed.move(QPoint(8, 8)); // cell (29, 29)
    const QString shown = ed.text("Text_Cell_Info");
    CellOf(ed, 29, 29).height = 777;
    ed.move(QPoint(11, 9)); // same cell: nothing at all happens
    QCOMPARE(ed.text("Text_Cell_Info"), shown);
    ed.move(QPoint(12, 9)); // the neighbour
    ed.move(QPoint(11, 9)); // and back: processed again
    QVERIFY(ed.text("Text_Cell_Info").contains(QStringLiteral("H 7") + DecimalSeparator() + "77"));
    // a press does not change the last cell, so the next move into it is processed
    ed.move(QPoint(0, 0));
    ed.press(QPoint(8, 8));
    QCOMPARE(ed.window().lastCanvasCell(), (CellPoint{31, 31}));
    ed.release(QPoint(8, 8));
}

void PointerTest::offMapPointerKeepsTheLastStatus() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.move(QPoint(3, 3));
    const QString shown = ed.text("Text_Cell_Info");
    const QString tip = ed.window().canvas()->toolTip();
    ed.press(QPoint(3, 3));
    ed.move(QPoint(-10, 40), Qt::LeftButton); // captured, off the map
    ed.release(QPoint(-10, 40));
    QCOMPARE(ed.text("Text_Cell_Info"), shown);
    QCOMPARE(ed.window().canvas()->toolTip(), tip);
    QCOMPARE(ed.window().lastCanvasCell(), (CellPoint{12, 12}));
}

void PointerTest::rightDragPansWithTheGrabHandAndStaysReachable() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 128, 128))});
    Viewport* view = ed.window().viewport();
    const QSize size = view->clientSize();
    const QPoint start = ed.window().canvas()->pos();
    // zoom 1: the canvas follows the pointer pixel for pixel
    ed.press(QPoint(50, 60), Qt::RightButton);
    QCOMPARE(view->cursor().shape(), Qt::BitmapCursor);
    ed.move(QPoint(50, 60) + QPoint(30, -20), Qt::RightButton);
    // The press point is the pixel centre rounded halves to even: (13.5, 3.5) -> (14, 4),
    // one more than the pressed cell (13, 3), so the canvas settles one pixel further.
    QCOMPARE(ed.window().pressPoint(), (CellPoint{14, 4}));
    QCOMPARE(ed.window().canvas()->pos(), start + QPoint(30, -20) + QPoint(1, 1));
    QCOMPARE(view->cursor().shape(), Qt::BitmapCursor);
    // far to the right and down: 20 pixels of the canvas stay inside
    ed.move(ed.canvasPixelAt(QPoint(5000, 5000) + start), Qt::RightButton);
    QCOMPARE(ed.window().canvas()->pos(), QPoint(size.width() - 20, size.height() - 20));
    // far to the left and up
    ed.move(QPoint(-5000, -5000), Qt::RightButton);
    QCOMPARE(ed.window().canvas()->pos(), QPoint(20 - 128, 20 - 128));
    ed.release(QPoint(50, 60), Qt::RightButton);
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(ed.window().zoomFactor(), 1);

    // zoom 8: the canvas follows to within one cell once the pointer stops
    for (int i = 0; i < 3; ++i)
        ed.click("Command5");
    const QPoint before = ed.window().canvas()->pos();
    const QPoint grab = QPoint(200, 150) - before; // a viewport pixel over the canvas
    ed.press(grab, Qt::RightButton);
    // the pointer glides there pixel by pixel, as a real one does
    QPoint pointer(200, 150);
    for (int i = 1; i <= 83; ++i) {
        pointer = QPoint(200 + i, 150 + i * 45 / 83);
        ed.move(ed.canvasPixelAt(pointer), Qt::RightButton);
    }
    const QPoint moved = ed.window().canvas()->pos() - before;
    QVERIFY2(std::abs(moved.x() - 83) <= 8 && std::abs(moved.y() - 45) <= 8,
             qPrintable(QString("%1 %2").arg(moved.x()).arg(moved.y())));
    ed.release(ed.canvasPixelAt(pointer), Qt::RightButton);
    // a left release leaves the pointer alone
    view->setCursor(Qt::CrossCursor);
    ed.release(QPoint(0, 0), Qt::LeftButton);
    QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
}

void PointerTest::pressPointIsTheRoundedPixelCentre() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    ed.press(QPoint(0, 0)); // X = 8 - 0.5 = 7.5 -> 8 (even), Y the same
    QCOMPARE(ed.window().pressPoint(), (CellPoint{8, 8}));
    ed.release(QPoint(0, 0));
    ed.press(QPoint(1, 2)); // 6.5 -> 6, 5.5 -> 6
    QCOMPARE(ed.window().pressPoint(), (CellPoint{6, 6}));
    ed.release(QPoint(1, 2));
    ed.press(QPoint(-3, 40)); // off the map: the press point is still taken
    QCOMPARE(ed.window().pressPoint(), (CellPoint{10, -32}));
}

void PointerTest::windowKeepsItsMinimumSizeAndLayout() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    // outer 649 x 522 is the client size plus the frame
    QCOMPARE(w.size(), QSize(649 - MainWindow::kFrameWidth, 522 - MainWindow::kFrameHeight));
    w.resize(300, 200);
    QCOMPARE(w.size(), QSize(649 - MainWindow::kFrameWidth, 522 - MainWindow::kFrameHeight));
    QCOMPARE(w.viewport()->geometry(), QRect(108, 3, 530, 449));
    QCOMPARE(ed.find<QLineEdit>("Text_Cell_Info")->geometry(), QRect(0, 454, 276, 19));
    QCOMPARE(ed.find<QLineEdit>("Text_Empty")->geometry(), QRect(519, 454, 121, 19));
    QCOMPARE(ed.find<QLineEdit>("Text_Shift")->geometry(), QRect(482, 475, 158, 19));
    QCOMPARE(ed.find<QPushButton>("Command_Save")->geometry(), QRect(1, 424, 102, 24));
    // larger: the viewport and the bottom rows follow, the left column stays
    w.resize(1000 - MainWindow::kFrameWidth, 700 - MainWindow::kFrameHeight);
    QCOMPARE(w.viewport()->geometry(), QRect(108, 3, 881, 627));
    QCOMPARE(ed.find<QLineEdit>("Text_Size")->geometry(), QRect(278, 632, 239, 19));
    QCOMPARE(ed.find<QLineEdit>("Text_Empty")->geometry(), QRect(519, 632, 472, 19));
    QCOMPARE(ed.find<QLineEdit>("Text_Paste")->geometry(), QRect(241, 653, 239, 19));
    QCOMPARE(ed.find<QLineEdit>("Text_Shift")->geometry(), QRect(482, 653, 509, 19));
    QCOMPARE(ed.find<QPushButton>("Command_Save")->geometry(), QRect(1, 602, 102, 24));
    QCOMPARE(ed.find<QPushButton>("Command_ElevSize")->geometry(), QRect(1, 378, 102, 24));
    for (const char* tip : {"Command5", "Command6", "Command1", "Command_Map", "Command_Undo"}) {
        auto* b = ed.find<QWidget>(tip);
        QVERIFY(!b->toolTip().isEmpty());
        QCOMPARE(b->accessibleName(), b->toolTip());
    }
}

void PointerTest::shrinkingPullsTheCanvasBack() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    w.resize(1400, 1000);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 64, 64))});
    // drag the canvas to the far bottom right
    ed.press(QPoint(1, 1), Qt::RightButton);
    ed.move(QPoint(1, 1) + QPoint(2000, 2000), Qt::RightButton);
    ed.release(QPoint(1, 1), Qt::RightButton);
    const QSize big = w.viewport()->clientSize();
    QCOMPARE(w.canvas()->pos(), QPoint(big.width() - 20, big.height() - 20));
    w.resize(100, 100);
    const QSize small = w.viewport()->clientSize();
    QCOMPARE(w.canvas()->pos(), QPoint(small.width() - 20, small.height() - 20));
}

// Without a window manager nothing enforces the minimum size: the window system may hand the
// window any size, and the editor has to grow back by itself.
void PointerTest::windowSystemResizeBelowTheMinimumSnapsBack() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    QVERIFY(w.windowHandle() != nullptr);
    w.windowHandle()->setMinimumSize(QSize(0, 0)); // as a window system that ignores the hint
    w.windowHandle()->resize(300, 200);
    QTest::qWait(50);
    QCOMPARE(w.size(), QSize(649 - MainWindow::kFrameWidth, 522 - MainWindow::kFrameHeight));
    QCOMPARE(w.viewport()->geometry(), QRect(108, 3, 530, 449));
    QCOMPARE(ed.find<QPushButton>("Command_Save")->geometry(), QRect(1, 424, 102, 24));
}

QTEST_MAIN(PointerTest)
#include "test_pointer.moc"
