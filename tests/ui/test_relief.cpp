// Relief shading and contour lines on the canvas: off by default, L and C toggle them and the
// choice is remembered with the View options (F4); at zoom 1 the canvas is the picture the
// elevdump tool renders with the same options, in every colouring; an edit and its undo
// recolour the cells around them, on the canvas and in the overview.

#include "render/map_image.h"
#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/map_dialog.h"
#include "ui/overview_window.h"
#include "ui/settings_store.h"
#include "ui/shortcut_list.h"
#include "ui/view_options_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

// Hills and a valley with steep and gentle slopes, holes, and heights crossing many contour
// levels, at negative and positive coordinates.
CellGrid Hills() {
    CellGrid g(GridBounds{-40, 39, -10, 49});
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x) {
            Cell& c = g.at(x, y);
            c.height = (x * x - 2 * y * y) * 7 + (x * 31 + y * 17) % 300 - 2000;
            c.texture = uint8_t((x * 3 + y) & 63);
            c.hole = (x * 7 + y * 3) % 23 == 0;
        }
    return g;
}

// What the map's picture should be with the window's colouring and its relief.
QImage Expected(const MainWindow& w) {
    const CellGrid& map = *w.map();
    QImage img(map.width(), map.height(), QImage::Format_RGB32);
    ColourGrid(map, w.mapMode(), w.zeroLevel(), w.relief(), reinterpret_cast<uint32_t*>(img.bits()),
               img.bytesPerLine() / 4);
    return img;
}

void ChooseColouring(Editor& ed, QRadioButton* (MapDialog::*option)() const, int zero) {
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    (m->*option)()->setChecked(true);
    m->zeroScroll()->setValue(zero);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    m->hide();
}

// A key's value as the settings file holds it now, read past the settings objects of this
// process (which share what they have not yet written, and write it when they close).
QString OnDisk(const QString& fileName, const QString& key) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inSection = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == QLatin1Char('[') + SettingsStore::kSection + QLatin1Char(']');
        else if (inSection && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

void Load(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("hills.txt", Hills())});
    QVERIFY(ed.window().map());
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
}

} // namespace

class ReliefTest : public QObject {
    Q_OBJECT
  private slots:
    void offByDefaultToggledByLAndCAndRemembered();
    void viewOptionsShowEveryChangeAtOnce();
    void canvasAtZoomOneIsTheToolsPictureInEveryColouring();
    void editsAndUndoRecolourTheCellsAroundThem();
};

void ReliefTest::offByDefaultToggledByLAndCAndRemembered() {
    TestFolder folder;
    {
        Editor ed(folder);
        Load(ed, folder);
        QCOMPARE(ed.window().relief(), ReliefOptions{});
        const QImage plain = ed.window().canvas()->picture();
        QTest::keyClick(&ed.window(), Qt::Key_L);
        QVERIFY(ed.window().relief().shade);
        QVERIFY(!ed.window().relief().contours());
        QCOMPARE(ed.window().canvas()->picture(), Expected(ed.window()));
        QVERIFY(ed.window().canvas()->picture() != plain);
        QTest::keyClick(&ed.window(), Qt::Key_C);
        QCOMPARE(ed.window().relief().contourInterval, 10);
        QCOMPARE(ed.window().canvas()->picture(), Expected(ed.window()));
        QVERIFY(ed.window().viewOptionsWindow()->reliefBox()->isChecked());
        QVERIFY(ed.window().viewOptionsWindow()->contoursBox()->isChecked());
        // Typing in a box: the letters go there.
        auto* box = ed.find<QWidget>("Text_color1_Hgt");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_L);
        QVERIFY(ed.window().relief().shade);
        ed.find<QWidget>("Command1")->setFocus();
        // Both off again: every pixel as without them.
        QTest::keyClick(&ed.window(), Qt::Key_L);
        QTest::keyClick(&ed.window(), Qt::Key_C);
        QCOMPARE(ed.window().canvas()->picture(), plain);
        QTest::keyClick(&ed.window(), Qt::Key_C);
        QCOMPARE(SettingsStore().value(ViewOptionsWindow::kShowContours), QString("True"));
        QCOMPARE(SettingsStore().value(ViewOptionsWindow::kShowRelief), QString("False"));
    }
    Editor again(folder);
    QCOMPARE(again.window().relief().contourInterval, 10);
    QVERIFY(!again.window().relief().shade);
    Load(again, folder);
    QCOMPARE(again.window().canvas()->picture(), Expected(again.window()));

    // The keys are in the F1 list.
    QStringList keys;
    for (const ShortcutLine& line : ShortcutLines())
        keys << QString::fromLatin1(line.keys);
    for (const char* k : {"L", "C", "F4"})
        QVERIFY2(keys.contains(QLatin1String(k)), k);
}

void ReliefTest::viewOptionsShowEveryChangeAtOnce() {
    TestFolder folder;
    ViewOptions expected;
    {
        Editor ed(folder);
        Load(ed, folder);
        QTest::keyClick(&ed.window(), Qt::Key_F4);
        ViewOptionsWindow* v = ed.window().viewOptionsWindow();
        QTRY_VERIFY(v->isVisible());
        for (QWidget* w : std::initializer_list<QWidget*>{v->azimuthBox(), v->altitudeBox(),
                                                          v->zFactorBox(), v->intervalBox()})
            QVERIFY(!w->accessibleName().isEmpty());
        v->reliefBox()->setChecked(true);
        QVERIFY(ed.window().relief().shade);
        const QImage fromNorthWest = ed.window().canvas()->picture();
        v->azimuthBox()->setValue(135);
        QCOMPARE(ed.window().relief().azimuth, 135.0);
        QVERIFY(ed.window().canvas()->picture() != fromNorthWest);
        v->altitudeBox()->setValue(30);
        v->zFactorBox()->setValue(2.5);
        v->contoursBox()->setChecked(true);
        v->intervalBox()->setValue(3);
        QCOMPARE(ed.window().relief().contourInterval, 3);
        QCOMPARE(ed.window().canvas()->picture(), Expected(ed.window()));
        v->multidirectionalBox()->setChecked(true);
        QVERIFY(!v->azimuthBox()->isEnabled());
        QCOMPARE(ed.window().canvas()->picture(), Expected(ed.window()));
        // Written out while the editor runs, so that a crash keeps them too.
        const std::pair<QString, QString> stored[] = {
            {ViewOptionsWindow::kShowRelief, "True"},
            {ViewOptionsWindow::kShowContours, "True"},
            {ViewOptionsWindow::kAzimuth, "135"},
            {ViewOptionsWindow::kAltitude, "30"},
            {ViewOptionsWindow::kZFactor, "2.5"},
            {ViewOptionsWindow::kMultidirectional, "True"},
            {ViewOptionsWindow::kContourInterval, "3"}};
        for (const auto& [key, text] : stored)
            QTRY_COMPARE(OnDisk(ed.window().settings().fileName(), key), text);
        expected = v->options();
    }
    // Remembered, and a value that does not fit its box is taken as its default.
    Editor again(folder);
    QCOMPARE(again.window().viewOptionsWindow()->options(), expected);
    const ReliefOptions r = again.window().relief();
    QCOMPARE(r.altitude, 30.0);
    QCOMPARE(r.zFactor, 2.5);
    QVERIFY(r.multidirectional);
    QCOMPARE(r.contourInterval, 3);
    SettingsStore().setValue(ViewOptionsWindow::kAltitude, QStringLiteral("95"));
    SettingsStore().setValue(ViewOptionsWindow::kContourInterval, QStringLiteral("ten"));
    Editor third(folder);
    QCOMPARE(third.window().relief().altitude, 45.0);
    QCOMPARE(third.window().relief().contourInterval, 10);
}

void ReliefTest::canvasAtZoomOneIsTheToolsPictureInEveryColouring() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    const QString map = folder.path("hills.txt");
    ViewOptions o;
    o.relief = o.contours = true;
    o.azimuth = 250;
    o.altitude = 35;
    o.zFactor = 3;
    o.contourInterval = 4;
    ed.window().setViewOptions(o);
    struct Case {
        QRadioButton* (MapDialog::*option)() const;
        int zero;
        QStringList mode;
    } cases[] = {
        {&MapDialog::optionHeight, 0, {"--mode", "gray"}},
        {&MapDialog::optionHeight2, 12, {"--mode", "color", "--zero", "12"}},
        {&MapDialog::optionTexture, 0, {"--mode", "texture"}},
    };
    for (const Case& c : cases) {
        ChooseColouring(ed, c.option, c.zero);
        QCOMPARE(ed.window().zoomFactor(), 1);
        const QString out = folder.path("tool.png");
        QProcess tool;
        tool.start(QStringLiteral(ELEVDUMP_TOOL),
                   QStringList{"render", map, out} + c.mode +
                       QStringList{"--relief", "--azimuth", "250", "--altitude", "35", "--z-factor",
                                   "3", "--contours", "4"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QImage drawn = QImage(out).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(ed.window().canvas()->picture(), drawn);
        // and as painted
        const QImage painted =
            ed.window().canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(painted.copy(0, 0, drawn.width(), drawn.height()), drawn);
    }
}

void ReliefTest::editsAndUndoRecolourTheCellsAroundThem() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ViewOptions o;
    o.relief = o.contours = true;
    o.contourInterval = 2;
    ed.window().setViewOptions(o);
    QTest::keyClick(&ed.window(), Qt::Key_F2);
    OverviewWindow* overview = ed.window().conveniences()->overview();
    QTRY_VERIFY(overview->isVisible());
    ed.click("Command5");         // zoom 2, so that a cell is a block of pixels
    ed.click("Command_HgtMinus"); // Height Pen, brush of one cell
    ed.find<QLineEdit>("Text_Hgt")->setText("40");
    const auto expectAllAnew = [&](const char* when) {
        QVERIFY2(ed.window().canvas()->picture() == Expected(ed.window()), when);
        const QImage reduced = overview->reduced();
        OverviewWindow fresh(nullptr);
        fresh.showMap(ed.window().canvas()->picture());
        QVERIFY2(reduced == fresh.reduced(), when);
    };
    // Inside, on the west edge and one cell in from the north edge.
    for (const CellPoint& cell : {CellPoint{0, 20}, CellPoint{39, 3}, CellPoint{-12, 48}}) {
        ed.press(ed.cellPixel(int32_t(cell.x), int32_t(cell.y)));
        ed.release(ed.cellPixel(int32_t(cell.x), int32_t(cell.y)));
        expectAllAnew("after the pen");
        ed.click("Command_Undo");
        expectAllAnew("after undo");
    }
}

QTEST_MAIN(ReliefTest)
#include "test_relief.moc"
