// The overview: F2 shows and hides it and the choice is remembered; the whole map fits in 256
// pixels in the canvas's colouring, the visible part is framed, a click or a drag moves the
// view, and edits show at once in the part they changed.

#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/map_dialog.h"
#include "ui/overview_window.h"
#include "ui/settings_store.h"
#include "ui/viewport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

OverviewWindow* Overview(Editor& ed) {
    return ed.window().conveniences()->overview();
}

void Load(Editor& ed, const TestFolder& folder, const CellGrid& map) {
    ed.drop({folder.writeMap("m.txt", map)});
    QVERIFY(ed.window().map());
}

// The part of the picture the viewport shows, clipped to the map.
QRect VisiblePicturePart(Editor& ed) {
    const QSize view = ed.window().viewport()->clientSize();
    const PixelRect r = VisibleImagePart(ed.window().canvasGeometry(), view.width(), view.height());
    return QRect(int(r.x), int(r.y), int(r.w), int(r.h))
        .intersected(ed.window().canvas()->picture().rect());
}

// The cell drawn at the viewport's middle pixel.
CellPoint CellAtViewMiddle(Editor& ed) {
    const QSize view = ed.window().viewport()->clientSize();
    const QPoint p =
        ed.canvasPixelAt(QPoint(int(ViewMiddle(view.width())), int(ViewMiddle(view.height()))));
    return ed.window().canvasGeometry().cellAt(p.x(), p.y());
}

void Press(QWidget* w, QPoint at, QEvent::Type type, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class OverviewTest : public QObject {
    Q_OBJECT
  private slots:
    void f2TogglesItAndTheChoiceIsRemembered();
    void wholeMapFitsIn256Pixels_data();
    void wholeMapFitsIn256Pixels();
    void visiblePartIsFramedAndFollowsTheView();
    void clickAndDragMoveTheView();
    void editsShowInTheChangedPartOnly();
    void followsTheColouringAndANewMap();
    void largeMapReducesAsItsPartsDo();
    void eachWholeMapChangeBuildsItOnce();
};

void OverviewTest::f2TogglesItAndTheChoiceIsRemembered() {
    TestFolder folder;
    {
        Editor ed(folder);
        QVERIFY(!Overview(ed)->isVisible()); // off at the first start
        ed.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
        QTest::keyClick(&ed.window(), Qt::Key_F2);
        QVERIFY(Overview(ed)->isVisible());
        QCOMPARE(SettingsStore().value(EditorConveniences::kShowOverview), QString("True"));
        // the keys stay with the main window: F2 again hides it
        QTest::keyClick(&ed.window(), Qt::Key_F2);
        QVERIFY(!Overview(ed)->isVisible());
        QCOMPARE(SettingsStore().value(EditorConveniences::kShowOverview), QString("False"));
        ed.window().conveniences()->setOverviewShown(true);
    }
    {
        Editor ed(folder); // shown again at the next start, empty until a map comes
        QVERIFY(Overview(ed)->isVisible());
        QVERIFY(Overview(ed)->reduced().isNull());
        Load(ed, folder, PatternMap(0, 0, 64, 48));
        QCOMPARE(Overview(ed)->reduced().size(), QSize(64, 48));
        Overview(ed)->close(); // its close box
        QVERIFY(!ed.window().conveniences()->overviewShown());
    }
    Editor ed(folder);
    QVERIFY(!Overview(ed)->isVisible());
}

void OverviewTest::wholeMapFitsIn256Pixels_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("cellsPerPixel");
    QTest::newRow("one page, enlarged twice") << 128 << 128 << QSize(256, 256) << 1;
    QTest::newRow("small and wide, enlarged 4 times") << 64 << 48 << QSize(256, 192) << 1;
    QTest::newRow("exactly 256") << 256 << 64 << QSize(256, 64) << 1;
    QTest::newRow("one cell more, halved") << 264 << 128 << QSize(132, 64) << 2;
    QTest::newRow("8 by 4 pages") << 1024 << 512 << QSize(256, 128) << 4;
    QTest::newRow("tall") << 128 << 1536 << QSize(22, 256) << 6;
}

void OverviewTest::wholeMapFitsIn256Pixels() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, shown);
    QFETCH(int, cellsPerPixel);
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder, PatternMap(-64, -64, w, h));
    ed.window().conveniences()->setOverviewShown(true);
    OverviewWindow* o = Overview(ed);
    QCOMPARE(o->size(), shown);
    QVERIFY(std::max(o->width(), o->height()) <= OverviewWindow::kMaxSide);
    QCOMPARE(o->cellsPerPixel(), cellsPerPixel);
    // each overview pixel is the mean of its block of the canvas's picture
    const QImage& picture = ed.window().canvas()->picture();
    const int s = cellsPerPixel;
    for (QPoint p : {QPoint(0, 0), QPoint(o->reduced().width() - 1, o->reduced().height() - 1),
                     QPoint(o->reduced().width() / 2, o->reduced().height() / 3)}) {
        int64_t sum[3] = {0, 0, 0}, n = 0;
        for (int y = p.y() * s; y < std::min((p.y() + 1) * s, h); ++y)
            for (int x = p.x() * s; x < std::min((p.x() + 1) * s, w); ++x, ++n) {
                const QRgb c = picture.pixel(x, y);
                sum[0] += qRed(c);
                sum[1] += qGreen(c);
                sum[2] += qBlue(c);
            }
        const QRgb got = o->reduced().pixel(p);
        QCOMPARE(qRed(got), int((sum[0] + n / 2) / n));
        QCOMPARE(qGreen(got), int((sum[1] + n / 2) / n));
        QCOMPARE(qBlue(got), int((sum[2] + n / 2) / n));
    }
    // what is painted is the reduced picture, enlarged without smoothing
    const int m = o->pixelsPerCell();
    const QImage painted = o->grab().toImage();
    QCOMPARE(painted.pixel(m * 3 + m - 1, m * 2) | 0xFF000000u,
             o->reduced().pixel(3, 2) | 0xFF000000u);
}

void OverviewTest::visiblePartIsFramedAndFollowsTheView() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder, PatternMap(-64, -64, 1024, 512)); // 4 cells per overview pixel
    ed.window().conveniences()->setOverviewShown(true);
    OverviewWindow* o = Overview(ed);
    auto expectedFrame = [&] {
        const QRect part = VisiblePicturePart(ed);
        return QRect(QPoint(part.left() / 4, part.top() / 4),
                     QPoint(part.right() / 4, part.bottom() / 4));
    };
    // at zoom 1 the whole map of 1024 x 512 cells does not fit the viewport of 530 x 449
    QCOMPARE(o->visibleFrame(), expectedFrame());
    QVERIFY(o->visibleFrame().width() < o->width());
    for (int i = 0; i < 3; ++i) {
        ed.click("Command5");
        QCOMPARE(o->visibleFrame(), expectedFrame());
    }
    // a pan with the right button moves the frame with the canvas
    const QRect before = o->visibleFrame();
    const QPoint at = ed.cellPixel(0, 0);
    ed.move(at);
    ed.press(at, Qt::RightButton);
    ed.move(at + QPoint(-160, 96), Qt::RightButton);
    ed.release(at + QPoint(-160, 96), Qt::RightButton);
    QVERIFY(o->visibleFrame() != before);
    QCOMPARE(o->visibleFrame(), expectedFrame());
    // the frame is drawn: its corners are black or white over the map
    const QImage painted = o->grab().toImage();
    const QRect f = o->visibleFrame();
    for (QPoint corner : {f.topLeft(), f.bottomRight()}) {
        const QRgb c = painted.pixel(corner) | 0xFF000000u;
        QVERIFY(c == 0xFF000000u || c == 0xFFFFFFFFu);
    }
    // the viewport grows: the frame grows with it
    ed.window().resize(ed.window().width() + 200, ed.window().height() + 100);
    QCOMPARE(o->visibleFrame(), expectedFrame());
}

void OverviewTest::clickAndDragMoveTheView() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder, PatternMap(-64, -64, 1024, 512));
    ed.click("Command5");
    ed.window().conveniences()->setOverviewShown(true);
    OverviewWindow* o = Overview(ed);
    const GridBounds b = ed.window().map()->bounds();
    auto cellShownAt = [&](QPoint p) {
        const QPoint pixel = o->picturePixelAt(p);
        return CellPoint{int64_t(b.maxX) - pixel.x(), int64_t(b.maxY) - pixel.y()};
    };
    const QPoint click(40, 100);
    Press(o, click, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(CellAtViewMiddle(ed), cellShownAt(click));
    QCOMPARE(ed.window().zoomFactor(), 2);
    const QPoint dragged(200, 20);
    Press(o, dragged, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(CellAtViewMiddle(ed), cellShownAt(dragged));
    Press(o, dragged, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // a move without the button, or a right press, moves nothing
    const QRect canvas = ed.window().canvas()->geometry();
    Press(o, QPoint(5, 5), QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    Press(o, QPoint(5, 5), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QCOMPARE(ed.window().canvas()->geometry(), canvas);
    // a drag beyond the window's edge stops at the map's edge
    Press(o, QPoint(-50, 500), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(CellAtViewMiddle(ed), cellShownAt(QPoint(0, o->height() - 1)));
    // the frame follows
    QVERIFY(o->visibleFrame().contains(
        o->windowPixelOf(o->picturePixelAt(QPoint(0, o->height() - 1)))));
}

void OverviewTest::editsShowInTheChangedPartOnly() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder, PatternMap(-64, -64, 1024, 512));
    ed.window().conveniences()->setOverviewShown(true);
    OverviewWindow* o = Overview(ed);
    const QImage before = o->reduced();
    // a pencil dab of the 13-cell disc of size 5 at cell (0, 0), height 300
    auto* h = ed.find<QLineEdit>("Text_color1_Hgt");
    h->setFocus();
    h->setText("300");
    ed.find<QWidget>("Command1")->setFocus();
    ed.click("Command_Pencil");
    QTest::mouseClick(ed.find<QWidget>("Picture_c5"), Qt::LeftButton);
    ed.press(ed.cellPixel(0, 0));
    ed.release(ed.cellPixel(0, 0));
    const QImage& picture = ed.window().canvas()->picture();
    const GridBounds b = ed.window().map()->bounds();
    const QPoint changedPixel((b.maxX - 0) / 4, (b.maxY - 0) / 4);
    // the overview equals a fresh reduction of the new picture...
    OverviewWindow fresh(nullptr);
    fresh.showMap(picture);
    QCOMPARE(o->reduced(), fresh.reduced());
    // ...and only the pixels over the dab changed
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != o->reduced().pixel(x, y)) {
                ++changed;
                QVERIFY(std::abs(x - changedPixel.x()) <= 1 && std::abs(y - changedPixel.y()) <= 1);
            }
    QVERIFY(changed > 0);
    // Undo puts the old colours back
    ed.click("Command_Undo");
    QCOMPARE(o->reduced(), before);
}

void OverviewTest::followsTheColouringAndANewMap() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder, PatternMap(-64, -64, 256, 256));
    ed.window().conveniences()->setOverviewShown(true);
    OverviewWindow* o = Overview(ed);
    const QImage colour = o->reduced();
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    m->optionTexture()->setChecked(true);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QVERIFY(o->reduced() != colour);
    QCOMPARE(o->reduced(), ed.window().canvas()->picture()); // one pixel per cell here
    // a new map of another size replaces the overview
    Load(ed, folder, PatternMap(0, 0, 64, 32));
    QCOMPARE(o->reduced(), ed.window().canvas()->picture());
    QCOMPARE(o->size(), QSize(256, 128));
    // while hidden it is not kept up; shown again it is made anew
    ed.window().conveniences()->setOverviewShown(false);
    Load(ed, folder, PatternMap(0, 0, 300, 20));
    ed.window().conveniences()->setOverviewShown(true);
    QCOMPARE(o->size(), QSize(150, 10));
}

// A map large enough to be reduced on several threads gives the overview that reducing it
// piece by piece gives (each piece small enough for one thread).
void OverviewTest::largeMapReducesAsItsPartsDo() {
    QImage picture(2048 + 5, 2048, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xFF000000u | (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu);
    }
    OverviewWindow whole(nullptr);
    whole.showMap(picture);
    QCOMPARE(whole.cellsPerPixel(), 9);
    QCOMPARE(whole.reduced().size(), QSize(229, 228));
    OverviewWindow pieces(nullptr);
    QImage blank(picture.size(), QImage::Format_RGB32);
    blank.fill(0xFF000000u);
    pieces.showMap(blank);
    QVERIFY(pieces.reduced() != whole.reduced());
    for (int y = 0; y < picture.height(); y += 300)
        pieces.updatePart(picture, QRect(0, y, picture.width(), 300));
    QCOMPARE(pieces.reduced(), whole.reduced());
}

// A new map, a new size and a new colouring each reduce the whole map once, into the overview
// of the picture the canvas then shows.
void OverviewTest::eachWholeMapChangeBuildsItOnce() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().conveniences()->setOverviewShown(true);
    OverviewWindow* o = Overview(ed);
    int builds = o->wholeMapBuilds();
    Load(ed, folder, PatternMap(-64, -64, 256, 128));
    QCOMPARE(o->wholeMapBuilds(), builds + 1);
    QCOMPARE(o->reduced(), ed.window().canvas()->picture());

    builds = o->wholeMapBuilds();
    ed.click("Command_ElevSize");
    ed.click("Command_Nplus"); // a page more in the north
    ed.click("Command_E_S_Apply");
    QCOMPARE(ed.window().map()->height(), 256);
    QCOMPARE(o->wholeMapBuilds(), builds + 1);
    QCOMPARE(o->reduced(), ed.window().canvas()->picture());
    QCOMPARE(o->size(), QSize(256, 256));

    builds = o->wholeMapBuilds();
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    m->optionTexture()->setChecked(true);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QCOMPARE(o->wholeMapBuilds(), builds + 1);
    QCOMPARE(o->reduced(), ed.window().canvas()->picture());
}

QTEST_MAIN(OverviewTest)
#include "test_overview.moc"
