// The 3D view: F3 shows and hides it and the choice is remembered; it draws the map where the
// camera's projection puts it, leaves holes open, follows edits in the part they changed and
// the colouring, draws only on a change, and says in one sentence when OpenGL cannot draw it.

#include "support/editor_harness.h"
#include "terrain3d/camera.h"
#include "terrain3d/terrain_colours.h"
#include "ui/main_window.h"
#include "ui/map_dialog.h"
#include "ui/settings_store.h"
#include "ui/terrain_gl_view.h"
#include "ui/terrain_view_link.h"
#include "ui/terrain_view_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

using namespace elev;
using namespace elev::ui;
using namespace elev::terrain3d;

namespace {

CellGrid FlatMap(const GridBounds& b, int32_t height = 0, uint8_t texture = 0) {
    CellGrid g(b);
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i] = Cell{height, texture, 0, false};
    return g;
}

const GridBounds kOnePage{-64, 63, -64, 63};

// A pencil dab 3 units high at the cell, the height typed into its box, and the pen size
// picked first when one is named. The typed height counts when its box loses the keyboard
// focus, which only an active window hands on; with no window manager the 3D view's window
// may hold the activation.
void PencilDab(Editor& ed, int x, int y, const char* sizePicture = nullptr) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    auto* h = ed.find<QLineEdit>("Text_color1_Hgt");
    h->setFocus();
    h->setText("3");
    ed.find<QWidget>("Command1")->setFocus();
    ed.click("Command_Pencil");
    if (sizePicture)
        QTest::mouseClick(ed.find<QWidget>(sizePicture), Qt::LeftButton);
    ed.press(ed.cellPixel(x, y));
    ed.release(ed.cellPixel(x, y));
}

TerrainGlView* ShowView(Editor& ed) {
    ed.window().view3d()->setShown(true);
    TerrainViewWindow* w = ed.window().view3d()->viewWindow();
    if (!w || !w->glView())
        return nullptr;
    w->resize(640, 480);
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    w->glView()->setMarkerShown(false);
    return w->glView();
}

QImage Frame(TerrainGlView* gl) {
    return gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// Looks straight down on the middle of the map from this distance.
void LookDown(TerrainGlView* gl, double cellX, double cellY, double distance) {
    gl->camera().setTarget(WorldOfCell(cellX, cellY, 0));
    gl->camera().setAngles(0, OrbitCamera::kMaxPitch, distance);
}

QPoint PixelOf(TerrainGlView* gl, Vec3 world) {
    const auto p = gl->camera().project(world);
    if (!p)
        return QPoint(-1, -1);
    return QPoint(int(std::floor(p->x)), int(std::floor(p->y)));
}

// A colour near the expected one, allowing for rounding in the shader.
bool Near(QRgb got, uint32_t wantRgb, int tolerance = 3) {
    return std::abs(qRed(got) - int((wantRgb >> 16) & 0xff)) <= tolerance &&
           std::abs(qGreen(got) - int((wantRgb >> 8) & 0xff)) <= tolerance &&
           std::abs(qBlue(got) - int(wantRgb & 0xff)) <= tolerance;
}

QString Hex(QRgb c) {
    return QString::number(c & 0xffffff, 16).rightJustified(6, '0');
}

QRgb Background() {
    return qRgb(int(std::lround(TerrainGlView::kBackground[0] * 255)),
                int(std::lround(TerrainGlView::kBackground[1] * 255)),
                int(std::lround(TerrainGlView::kBackground[2] * 255)));
}

// The bounding box of the pixels two frames differ in, and how many.
QRect Difference(const QImage& a, const QImage& b, int* count) {
    QRect box;
    *count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++*count;
                box |= QRect(x, y, 1, 1);
            }
    return box;
}

} // namespace

class View3dTest : public QObject {
    Q_OBJECT
  private slots:
    void f3TogglesItAndTheChoiceIsRemembered();
    void escapeInItClosesItAndGivesTheKeysBack();
    void aPeakIsDrawnWhereTheProjectionPutsIt();
    void aHoleIsAGap();
    void anEditChangesThePartOfTheFrameItShould();
    void coloursFollowTheColouring();
    void drawsOnlyWhenShownAndChanged();
    void aStrokeIsFollowedAtALowRateAndItsEndAtOnce();
    void theCentreOfThe2dViewIsMarkedAndFollowed();
    void withoutUsableOpenGlTheWindowSaysSo_data();
    void withoutUsableOpenGlTheWindowSaysSo();
    void childWithoutOpenGl();
};

void View3dTest::f3TogglesItAndTheChoiceIsRemembered() {
    TestFolder folder;
    {
        Editor ed(folder);
        QVERIFY(!ed.window().view3d()->shown());
        QVERIFY(!ed.window().view3d()->viewWindow()); // not made until asked for
        ed.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
        QTest::keyClick(&ed.window(), Qt::Key_F3);
        QVERIFY(ed.window().view3d()->shown());
        TerrainViewWindow* w = ed.window().view3d()->viewWindow();
        QCOMPARE(w->windowTitle(), QString("3D view"));
        QCOMPARE(w->accessibleName(), QString("3D view"));
        QVERIFY(w->glView());
        QCOMPARE(SettingsStore().value(TerrainViewLink::kShow3dView), QString("True"));
    }
    {
        Editor ed(folder); // shown again at the next start
        QTRY_VERIFY(ed.window().view3d()->shown());
        ed.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
        QTest::keyClick(&ed.window(), Qt::Key_F3);
        QVERIFY(!ed.window().view3d()->shown());
        QCOMPARE(SettingsStore().value(TerrainViewLink::kShow3dView), QString("False"));
    }
    Editor ed(folder);
    QVERIFY(!ed.window().view3d()->shown());
}

// Escape in the 3D view closes it as its close box does (not shown at the next start), and the
// keys go back to the map, whose tool stays; Escape on the map switches the tool off and leaves
// the 3D view shown.
void View3dTest::escapeInItClosesItAndGivesTheKeysBack() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(kOnePage), "flat.txt");
    ed.click("Command_Pencil");
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_F3);
    TerrainViewWindow* w = ed.window().view3d()->viewWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->objectName(), QString("View3D"));
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    w->exaggerationBox()->setFocus();
    QTRY_VERIFY(w->exaggerationBox()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&ed.window()));
    QCOMPARE(SettingsStore().value(TerrainViewLink::kShow3dView), QString("False"));
    QCOMPARE(w->exaggerationBox()->value(), 1.0); // the key went to the window, not the box

    QTest::keyClick(&ed.window(), Qt::Key_F3);
    QVERIFY(w->isVisible());
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_Escape);
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    QVERIFY(w->isVisible());
}

void View3dTest::aPeakIsDrawnWhereTheProjectionPutsIt() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(kOnePage), "flat.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    QVERIFY2(gl->failure().isEmpty(), qPrintable(gl->failure()));
    Frame(gl);
    // near enough for the finest level of detail around the peak
    gl->camera().setTarget(WorldOfCell(10, 20, 0));
    gl->camera().setAngles(0.3, 0.7, 120);
    const QImage flat = Frame(gl);
    // a peak of 40 units: 3 x 3 cells around (10, 20), its flat top between their middles
    for (int32_t y = 19; y <= 21; ++y)
        for (int32_t x = 9; x <= 11; ++x)
            ed.window().map()->at(x, y).height = 4000;
    SessionChange change;
    change.mapCells = {GridBounds{9, 11, 19, 21}};
    const int64_t uploaded = gl->uploadedTiles();
    gl->showMapChange(change);
    const QImage peak = Frame(gl);
    QCOMPARE(gl->uploadedTiles() - uploaded, int64_t(1));
    int changed = 0;
    const QRect box = Difference(flat, peak, &changed);
    QVERIFY(changed > 20);
    QRect top;
    for (int32_t y : {19, 21})
        for (int32_t x : {9, 11})
            top |= QRect(PixelOf(gl, WorldOfCell(x, y, 40)), QSize(1, 1));
    const QPoint tip = PixelOf(gl, WorldOfCell(10, 20, 40));
    // its slopes reach down to the middles of the cells around it
    QRect foot;
    for (int32_t y : {18, 22})
        for (int32_t x : {8, 12})
            foot |= QRect(PixelOf(gl, WorldOfCell(x, y, 0)), QSize(1, 1));
    // the drawn peak reaches up to its top and no higher, and stands over its foot
    QVERIFY2(std::abs(box.top() - top.top()) <= 2,
             qPrintable(QString("top %1, projected at %2").arg(box.top()).arg(top.top())));
    QVERIFY(box.left() <= top.left() && top.right() <= box.right());
    QVERIFY(box.bottom() <= foot.bottom() + 2);
    QVERIFY(box.left() >= std::min(foot.left(), top.left()) - 2);
    QVERIFY(box.right() <= std::max(foot.right(), top.right()) + 2);
    QVERIFY(peak.pixel(tip) != flat.pixel(tip));
    // the peak is where the map's (10, 20) is: west of the middle and north of it
    const QPoint middle = PixelOf(gl, WorldOfCell(0, 0, 0));
    QVERIFY(tip.x() < middle.x());
    QVERIFY(tip.y() < middle.y());
}

void View3dTest::aHoleIsAGap() {
    TestFolder folder;
    Editor ed(folder);
    CellGrid map = FlatMap(kOnePage);
    for (int32_t y = -5; y <= 5; ++y)
        for (int32_t x = -5; x <= 5; ++x)
            map.at(x, y).hole = true;
    ed.window().showNewMap(std::move(map), "holes.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    Frame(gl);
    LookDown(gl, 0, 0, 60);
    const QImage f = Frame(gl);
    const uint32_t green = ShadedColour(0x00ff00, Vec3{0, 1, 0});
    struct Probe {
        double x, y;
        bool gap;
    };
    const Probe probes[] = {{0, 0, true},   {-5, -5, true}, {5, 5, true}, {4.9, -4.9, true},
                            {6.1, 0, false}, {0, -6.2, false}, {12, 12, false}};
    for (const Probe& p : probes) {
        // a point inside the cell (its world middle is +0.5)
        const QPoint px = PixelOf(gl, WorldOfCell(p.x, p.y, 0));
        const QRgb got = f.pixel(px);
        if (p.gap)
            QVERIFY2(Near(got, Background() & 0xffffff, 2),
                     qPrintable(QString("(%1, %2): %3").arg(p.x).arg(p.y).arg(Hex(got))));
        else
            QVERIFY2(Near(got, green),
                     qPrintable(QString("(%1, %2): %3").arg(p.x).arg(p.y).arg(Hex(got))));
    }
}

void View3dTest::anEditChangesThePartOfTheFrameItShould() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(GridBounds{-256, 255, -256, 255}), "flat4.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    Frame(gl);
    gl->camera().setTarget(WorldOfCell(64, 64, 0));
    gl->camera().setAngles(0.3, 0.9, 80);
    const QImage before = Frame(gl);
    const int64_t beforeDab = gl->uploadedTiles();
    // a pencil dab of the 13-cell disc of size 5 at cell (64, 64), in the middle of a tile, 3 units high
    PencilDab(ed, 64, 64, "Picture_c5");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ed.window().map()->at(64, 64).height, 300);
    const QImage after = Frame(gl);
    QCOMPARE(gl->uploadedTiles() - beforeDab, int64_t(1)); // one of the 16 tiles
    int changed = 0;
    const QRect box = Difference(before, after, &changed);
    QVERIFY(changed > 50);
    // every changed pixel lies over the dab's cells, their neighbours (whose normals it turned)
    // and the height it rose by
    QRect allowed;
    for (double x : {-4.0, 5.0})
        for (double y : {-4.0, 5.0})
            for (double z : {0.0, 3.0})
                allowed |= QRect(PixelOf(gl, WorldOfCell(64 + x - 0.5, 64 + y - 0.5, z)), QSize(1, 1));
    allowed.adjust(-2, -2, 2, 2);
    QVERIFY2(allowed.contains(box), qPrintable(QString("changed %1,%2 %3x%4 outside %5,%6 %7x%8")
                                                   .arg(box.x()).arg(box.y()).arg(box.width())
                                                   .arg(box.height()).arg(allowed.x())
                                                   .arg(allowed.y()).arg(allowed.width())
                                                   .arg(allowed.height())));
    QVERIFY(box.contains(PixelOf(gl, WorldOfCell(64, 64, 3))));
    // Undo brings the first frame back
    ed.click("Command_Undo");
    QCOMPARE(Frame(gl), before);
}

void View3dTest::coloursFollowTheColouring() {
    TestFolder folder;
    Editor ed(folder);
    // height 0 is the zero level (green); texture 1 is red
    ed.window().showNewMap(FlatMap(kOnePage, 0, 1), "flat.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    Frame(gl);
    LookDown(gl, 0, 0, 100);
    const Vec3 up{0, 1, 0};
    QImage f = Frame(gl);
    const QPoint middle(f.width() / 2, f.height() / 2);
    QVERIFY2(Near(f.pixel(middle), ShadedColour(0x00ff00, up)), qPrintable(Hex(f.pixel(middle))));
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    m->optionTexture()->setChecked(true);
    const int64_t tiles = gl->uploadedTiles();
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    f = Frame(gl);
    QVERIFY2(Near(f.pixel(middle), ShadedColour(0xff0000, up)), qPrintable(Hex(f.pixel(middle))));
    QCOMPARE(gl->uploadedTiles(), tiles); // a new colouring sends its table, not the heights
    // the gray colouring: height 0 is level 128
    const Rgb8 gray = Clamp(CellColour(Cell{}, MapMode::GrayHeight, 0));
    m->optionHeight()->setChecked(true);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QCOMPARE(ed.window().mapMode(), MapMode::GrayHeight);
    f = Frame(gl);
    const uint32_t grayRgb = uint32_t(gray.r) << 16 | uint32_t(gray.g) << 8 | gray.b;
    QVERIFY2(Near(f.pixel(middle), ShadedColour(grayRgb, up)), qPrintable(Hex(f.pixel(middle))));
}

void View3dTest::drawsOnlyWhenShownAndChanged() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(GridBounds{-256, 255, -256, 255}), "flat4.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    QTRY_VERIFY(gl->framesDrawn() > 0);
    QCOMPARE(gl->uploadedTiles(), int64_t(16));
    QTest::qWait(300);
    const int64_t idle = gl->framesDrawn();
    QTest::qWait(300);
    QCOMPARE(gl->framesDrawn(), idle); // no frame loop while nothing changes
    // hidden, edits wait: nothing is drawn or uploaded
    ed.window().view3d()->setShown(false);
    for (int32_t x : {-200, 0, 200}) {
        ed.window().map()->at(x, 0).height = 500;
        SessionChange c;
        c.mapCells = {GridBounds{x, x, 0, 0}};
        ed.window().view3d()->showMapChange(c);
    }
    QTest::qWait(200);
    QCOMPARE(gl->framesDrawn(), idle);
    QCOMPARE(gl->state().staleTiles().count(), size_t(3));
    // shown again, its next frame uploads those three tiles alone
    ed.window().view3d()->setShown(true);
    QTRY_VERIFY(gl->framesDrawn() > idle);
    QCOMPARE(gl->uploadedTiles(), int64_t(16 + 3));
}

// While the map keeps changing (a stroke: one change at each pointer move), frames come no
// more often than the stroke's rate, so that the 2D tools keep the editor's thread; the view
// still follows, and the stroke's last change is drawn as soon as the changes stop.
void View3dTest::aStrokeIsFollowedAtALowRateAndItsEndAtOnce() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(GridBounds{-256, 255, -256, 255}), "flat4.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    QTRY_VERIFY(gl->framesDrawn() > 0);
    QTRY_VERIFY(!gl->framePending());
    const int64_t before = gl->framesDrawn();
    const int64_t uploaded = gl->uploadedTiles();
    constexpr int kStrokeMs = 1000;
    QElapsedTimer stroke;
    stroke.start();
    int32_t x = -250;
    while (stroke.elapsed() < kStrokeMs) {
        ed.window().map()->at(x, 0).height += 100;
        SessionChange c;
        c.mapCells = {GridBounds{x, x, 0, 0}};
        ed.window().view3d()->showMapChange(c);
        x = x < 250 ? x + 1 : -250;
        QTest::qWait(4);
    }
    const int64_t during = gl->framesDrawn() - before;
    QVERIFY2(during >= 1, "the view follows the stroke");
    QVERIFY(gl->strokeFrameIntervalMs() >= TerrainGlView::kMinStrokeFrameIntervalMs);
    QVERIFY2(during <= kStrokeMs / TerrainGlView::kMinStrokeFrameIntervalMs + 1,
             qPrintable(QString("%1 frames during the stroke").arg(during)));
    QTRY_VERIFY(!gl->framePending());
    QVERIFY(!gl->state().stale()); // the last change was drawn
    QVERIFY(gl->uploadedTiles() > uploaded);
}

void View3dTest::theCentreOfThe2dViewIsMarkedAndFollowed() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(GridBounds{-256, 255, -256, 255}), "flat4.txt");
    TerrainGlView* gl = ShowView(ed);
    QVERIFY(gl);
    gl->setMarkerShown(true);
    Frame(gl);
    ed.window().centreViewOn(CellPoint{100, -50});
    const Vec3 marker = gl->markerPoint();
    const auto cell = CellOfWorld(marker);
    QVERIFY(std::abs(cell[0] - 100) <= 1.0 && std::abs(cell[1] + 50) <= 1.0);
    // the ring around the marked point shows in the marker's colour
    LookDown(gl, cell[0], cell[1], 200);
    const QImage f = Frame(gl);
    const double ring = 0.85 * gl->markerRadius();
    const QPoint onRing = PixelOf(gl, WorldOfCell(cell[0] + ring, cell[1], 0));
    QVERIFY2(Near(f.pixel(onRing), 0xff26d9, 3), qPrintable(Hex(f.pixel(onRing))));
    // following: the camera looks at the 2D view's centre as it moves
    ed.window().view3d()->viewWindow()->followBox()->setChecked(true);
    ed.window().centreViewOn(CellPoint{-120, 30});
    const auto target = CellOfWorld(gl->camera().target());
    QVERIFY(std::abs(target[0] + 120) <= 1.0 && std::abs(target[1] - 30) <= 1.0);
}

// In a child process the context is made to fail or to come out too old; the window says so
// and the editor works as before.
void View3dTest::withoutUsableOpenGlTheWindowSaysSo_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no display for OpenGL") << "DISPLAY" << "" << "no OpenGL driver";
    QTest::newRow("OpenGL 2.1") << "MESA_GL_VERSION_OVERRIDE" << "2.1" << "offers only OpenGL 2.1";
    QTest::newRow("OpenGL 3.0") << "MESA_GL_VERSION_OVERRIDE" << "3.0" << "offers only OpenGL 3.0";
}

void View3dTest::withoutUsableOpenGlTheWindowSaysSo() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (value.isEmpty())
        env.remove(variable);
    else
        env.insert(variable, value);
    env.insert("ELEV_VIEW3D_CHILD_EXPECTS", expected);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"childWithoutOpenGl"});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.contains("PASS   : View3dTest::childWithoutOpenGl"), qPrintable(out));
}

void View3dTest::childWithoutOpenGl() {
    const QString expected = qEnvironmentVariable("ELEV_VIEW3D_CHILD_EXPECTS");
    if (expected.isEmpty())
        QSKIP("run by withoutUsableOpenGlTheWindowSaysSo in a child process");
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(FlatMap(kOnePage), "flat.txt");
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_F3);
    TerrainViewWindow* w = ed.window().view3d()->viewWindow();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->glView());
    QVERIFY(w->findChildren<QOpenGLWidget*>().isEmpty());
    const QString sentence = w->refusalLabel()->text();
    QVERIFY2(sentence.contains(expected), qPrintable(sentence));
    QVERIFY2(sentence.contains("needs OpenGL 3.3"), qPrintable(sentence));
    QVERIFY(sentence.endsWith('.'));
    QVERIFY2(!sentence.contains(". "), qPrintable(sentence)); // one sentence
    // the rest of the editor works: a pencil dab, Undo, F3 hides the window
    PencilDab(ed, 0, 0);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ed.window().map()->at(0, 0).height, 300);
    ed.click("Command_Undo");
    QCOMPARE(ed.window().map()->at(0, 0).height, 0);
    QTest::keyClick(&ed.window(), Qt::Key_F3);
    QVERIFY(!w->isVisible());
    // Escape in the window with its sentence closes it too
    QTest::keyClick(&ed.window(), Qt::Key_F3);
    QVERIFY(w->isVisible());
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(!w->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&ed.window()));
}

QTEST_MAIN(View3dTest)
#include "test_view3d.moc"
