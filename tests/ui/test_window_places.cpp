// Where the small windows open the first time: beside the main window and apart from one
// another, on a screen as wide as a desktop's (the test gives the offscreen platform one), and
// still apart on a screen that ends just past the main window.

#include "support/editor_harness.h"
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
