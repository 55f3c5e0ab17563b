// Where the small windows open the first time: beside the main window and apart from one
// another, on a screen as wide as a desktop's (the test gives the offscreen platform one), and
// still apart on a screen that ends just past the main window; and the rule that places them,
// for each window on screens that end at different places.

#include "support/editor_harness.h"
#include "ui/beside_main_window.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/overview_window.h"
#include "ui/view_options_window.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace elev;
using namespace elev::ui;

class WindowPlacesTest : public QObject {
    Q_OBJECT
  private slots:
    void viewOptionsAndOverviewOpenApart_data();
    void viewOptionsAndOverviewOpenApart();
    void eachWindowHasItsPlaceBesideTheMainWindow_data();
    void eachWindowHasItsPlaceBesideTheMainWindow();
};

void WindowPlacesTest::viewOptionsAndOverviewOpenApart_data() {
    QTest::addColumn<bool>("overviewFirst");
    QTest::addColumn<int>("mainWidth"); // of the main window; the screen is 1600 wide
    QTest::newRow("overview first") << true << 0;
    QTest::newRow("view options first") << false << 0;
    QTest::newRow("screen ends past the overview") << true << 1300;
    QTest::newRow("screen ends at the main window") << false << 1560;
}

void WindowPlacesTest::viewOptionsAndOverviewOpenApart() {
    QFETCH(bool, overviewFirst);
    QFETCH(int, mainWidth);
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 300, 300))});
    MainWindow& w = ed.window();
    if (mainWidth > 0)
        w.resize(mainWidth, w.height());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const Qt::Key order[2] = {overviewFirst ? Qt::Key_F2 : Qt::Key_F4,
                              overviewFirst ? Qt::Key_F4 : Qt::Key_F2};
    for (Qt::Key key : order) {
        QTest::keyClick(&w, key);
        QApplication::processEvents();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    QWidget* overview = w.conveniences()->overview();
    QWidget* options = w.viewOptionsWindow();
    QTRY_VERIFY(overview->isVisible() && options->isVisible());
    const QRect free = w.screen()->availableGeometry();
    QVERIFY2(!options->frameGeometry().intersects(overview->frameGeometry()),
             qPrintable(QStringLiteral("view options at %1,%2, overview at %3,%4")
                            .arg(options->x())
                            .arg(options->y())
                            .arg(overview->x())
                            .arg(overview->y())));
    for (QWidget* small : {overview, options}) {
        const QRect f = small->frameGeometry();
        QVERIFY2(free.contains(f),
                 qPrintable(small->objectName() + QStringLiteral(" at %1,%2 %3x%4")
                                                      .arg(f.x())
                                                      .arg(f.y())
                                                      .arg(f.width())
                                                      .arg(f.height())));
    }
    if (mainWidth == 0) // room enough: both beside the main window, off the map
        for (QWidget* small : {overview, options})
            QVERIFY(small->frameGeometry().left() > w.frameGeometry().right());
}

void WindowPlacesTest::eachWindowHasItsPlaceBesideTheMainWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("main");   // the main window's frame
    QTest::addColumn<QRect>("screen"); // free area; empty: no screen known
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    const QRect desktop(0, 0, 1600, 1000);
    const QRect wide(100, 50, 900, 700); // room on its right
    const QRect full(0, 0, 1560, 900);   // the screen ends just past it
    const QSize overview(256, 256), options(300, 400), view(640, 480);
    // Room enough: the overview at the top right corner, View options right of it, the 3D
    // view below it, each a gap of 8 past the main window.
    QTest::newRow("overview beside")
        << "overview" << wide << desktop << overview << QPoint(1007, 50);
    QTest::newRow("options right of the overview")
        << "options" << wide << desktop << options << QPoint(1279, 50);
    QTest::newRow("3D view too wide: against the screen's edge, below the overview")
        << "3D" << wide << desktop << view << QPoint(959, 350);
    QTest::newRow("3D view beside")
        << "3D" << QRect(0, 0, 700, 600) << desktop << view << QPoint(707, 300);
    // The screen ends at the main window: the overview inside its right edge, the others
    // against the screen's edge below the overview's place.
    QTest::newRow("overview inside")
        << "overview" << full << desktop << overview << QPoint(1279, 0);
    QTest::newRow("options below the overview")
        << "options" << full << desktop << options << QPoint(1299, 296);
    QTest::newRow("3D view below the overview")
        << "3D" << full << desktop << view << QPoint(959, 300);
    // Nearer the screen's bottom than their height: lifted to end on the screen.
    QTest::newRow("3D view lifted")
        << "3D" << QRect(0, 600, 1560, 390) << desktop << view << QPoint(959, 519);
    QTest::newRow("overview lifted")
        << "overview" << QRect(100, 900, 900, 100) << desktop << overview << QPoint(1007, 743);
    // A screen smaller than the window: its left and top edges win.
    QTest::newRow("small screen") << "3D" << QRect(0, 0, 780, 560) << QRect(0, 0, 600, 400) << view
                                  << QPoint(0, 0);
    QTest::newRow("no screen") << "options" << full << QRect() << options << QPoint(1839, 0);
}

void WindowPlacesTest::eachWindowHasItsPlaceBesideTheMainWindow() {
    QFETCH(QString, window);
    QFETCH(QRect, main);
    QFETCH(QRect, screen);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    const BesidePlace place = window == QLatin1String("overview")  ? OverviewPlace()
                              : window == QLatin1String("options") ? ViewOptionsPlace()
                                                                   : TerrainViewPlace();
    const std::optional<QRect> free =
        screen.isEmpty() ? std::nullopt : std::optional<QRect>(screen);
    QCOMPARE(PlaceBeside(main, free, size, place), expected);
}

// The offscreen platform's screen is 800 x 600 unless a configuration file says otherwise.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1600,
                       "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    if (app.primaryScreen()->geometry().width() != 1600)
        qFatal("the offscreen platform took no screen of 1600 x 1000");
    WindowPlacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_places.moc"
