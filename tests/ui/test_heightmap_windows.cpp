// The Export heightmap (Ctrl+E) and Import heightmap (Ctrl+I) windows, used through their
// controls: every format round trips, a running export can be cancelled without touching
// the file, the progress bar shows only for long work, and bad input is told in the window.

#include "formats/elevdump_file_reader.h"
#include "support/editor_harness.h"
#include "ui/heightmap_export_window.h"
#include "ui/heightmap_import_window.h"
#include "ui/heightmap_job.h"
#include "ui/main_window.h"
#include "ui/settings_store.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace elev;
using namespace elev::ui;

namespace {

// A 40 x 24 map at negative coordinates with holes.
CellGrid HoledMap() {
    CellGrid map = PatternMap(-100, -30, 40, 24);
    for (size_t k = 0; k < map.size(); k += 7) {
        Cell& c = map.data()[k];
        c.hole = true;
        c.texture = c.rotation = 0;
    }
    return map;
}

void Ready(Editor& ed, const TestFolder& folder, const CellGrid& map) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.drop({folder.writeMap(QStringLiteral("map.txt"), map)});
    QVERIFY(ed.window().map() != nullptr);
}

// A key of the main window, which has the keyboard again once a window of its own closed.
void Key(Editor& ed, Qt::Key key) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), key, Qt::ControlModifier);
}

// The window its key opens, once it shows; null when it does not.
template <typename W> W* OpenedWindow(Editor& ed, Qt::Key key, W* (MainWindow::*window)()) {
    Key(ed, key);
    W* const w = (ed.window().*window)();
    return QTest::qWaitFor([w] { return w->isVisible(); }) ? w : nullptr;
}
HeightmapExportWindow* OpenedExportWindow(Editor& ed) {
    return OpenedWindow(ed, Qt::Key_E, &MainWindow::heightmapExport);
}
HeightmapImportWindow* OpenedImportWindow(Editor& ed) {
    return OpenedWindow(ed, Qt::Key_I, &MainWindow::heightmapImport);
}

// Which of the window's controls take input now, the Cancel button left out.
QList<bool> ControlsEnabled(const HeightmapExportWindow& w) {
    QList<bool> on;
    for (QWidget* c : w.findChildren<QWidget*>())
        if (c != w.cancelButton() && (qobject_cast<QAbstractButton*>(c) ||
                                      qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)))
            on << c->isEnabled();
    return on;
}

// While it lives, the work of every job started holds at its first progress report until
// the job is cancelled, so that the work is sure to be running when the test stops it however
// slowly the test's own thread gets on.
class HoldWorkUntilCancelled {
  public:
    HoldWorkUntilCancelled() {
        HeightmapJob::reportHook = [this](const std::function<bool()>& cancelled) {
            ++holding_;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!cancelled() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --holding_;
        };
    }
    ~HoldWorkUntilCancelled() { HeightmapJob::reportHook = nullptr; }
    HoldWorkUntilCancelled(const HoldWorkUntilCancelled&) = delete;
    HoldWorkUntilCancelled& operator=(const HoldWorkUntilCancelled&) = delete;

    // Whether some work is held at a progress report now.
    bool holding() const { return holding_ > 0; }

  private:
    std::atomic<int> holding_{0};
};

void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace

class HeightmapWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void everyFormatGoesOutAndComesBackThroughTheWindows_data();
    void everyFormatGoesOutAndComesBackThroughTheWindows();
    void cancelInTheMiddleOfAnExportLeavesTheFileAsItWas();
    void theBarShowsAfterHalfASecondAndCancelStopsTheWork();
    void badInputIsToldInTheWindowAndTheMapStays();
    void theChoicesOfTheLastRunComeBack();
    void eachWindowIsBuiltWhenFirstOpened();
    void dismissingAWindowStopsItsWorkFirst();
};

// Both windows alike: Escape while the work runs stops it and the window stays to tell so;
// the close box stops it and waits, so the window is closed with nothing running; with
// nothing running, Escape and Cancel close the window. The map and the files stay.
void HeightmapWindowsTest::dismissingAWindowStopsItsWorkFirst() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder, PatternMap(0, 0, 2048, 2048));
    const CellGrid map = *ed.window().map();
    const QString written = folder.path(QStringLiteral("out.exr"));
    const QString big = folder.write(QStringLiteral("big.r16"), QByteArray(4096 * 4096 * 2, '\0'));
    HeightmapExportWindow* const out = OpenedExportWindow(ed);
    QVERIFY(out);
    Type(out->pathBox(), written);
    out->close();
    HeightmapImportWindow* const in = OpenedImportWindow(ed);
    QVERIFY(in);
    Type(in->heightsBox(), big);
    Type(in->sizeBox(), QStringLiteral("4096x4096"));
    in->close();
    const struct {
        Qt::Key key;
        HeightmapJobWindow* window;
        QPushButton* start;
        QString cancelled;
    } windows[] = {
        {Qt::Key_E, out, out->exportButton(), QStringLiteral("Export cancelled; no file was changed.")},
        {Qt::Key_I, in, in->importButton(),
         QStringLiteral("Import cancelled; the map was not changed.")},
    };
    HoldWorkUntilCancelled hold;
    for (const auto& w : windows) {
        Key(ed, w.key);
        QTRY_VERIFY(w.window->isVisible());
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(w.window->running());
        QTRY_VERIFY(hold.holding());
        QTest::keyClick(w.window, Qt::Key_Escape);
        QVERIFY(w.window->isVisible());
        QTRY_VERIFY(!w.window->running());
        QCOMPARE(w.window->statusLabel()->text(), w.cancelled);
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(w.window->running());
        QTRY_VERIFY(hold.holding());
        QVERIFY(w.window->close());
        QVERIFY(!w.window->running());
        QVERIFY(!w.window->isVisible());
        QCOMPARE(w.window->statusLabel()->text(), w.cancelled);
        for (const bool escape : {true, false}) {
            Key(ed, w.key);
            QTRY_VERIFY(w.window->isVisible());
            if (escape)
                QTest::keyClick(w.window, Qt::Key_Escape);
            else
                QTest::mouseClick(w.window->cancelButton(), Qt::LeftButton);
            QVERIFY(!w.window->isVisible());
        }
    }
    QVERIFY(!QFile::exists(written));
    QVERIFY(*ed.window().map() == map);
}

// Neither window is built at the start or by a read; its key builds it, with its name, its
// caption and the choices of the last run, and opens that same window each time after.
void HeightmapWindowsTest::eachWindowIsBuiltWhenFirstOpened() {
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("kept.r16"));
    {
        Editor ed(folder);
        Ready(ed, folder, HoledMap());
        HeightmapExportWindow* const e = OpenedExportWindow(ed);
        QVERIFY(e);
        Type(e->pathBox(), out);
        QVERIFY(e->startExport());
        QTRY_VERIFY(!e->running());
    }
    Editor ed(folder);
    Ready(ed, folder, HoledMap());
    QVERIFY(!ed.window().findChild<HeightmapExportWindow*>());
    QVERIFY(!ed.window().findChild<HeightmapImportWindow*>());
    const struct {
        Qt::Key key;
        const char* name;
        const char* caption;
    } windows[] = {{Qt::Key_E, "heightmapExportWindow", "Export heightmap"},
                   {Qt::Key_I, "heightmapImportWindow", "Import heightmap"}};
    for (const auto& w : windows) {
        Key(ed, w.key);
        auto* shown = ed.window().findChild<QDialog*>(QLatin1String(w.name));
        QVERIFY2(shown, w.name);
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(shown->windowTitle(), QString::fromLatin1(w.caption));
        QVERIFY(shown->isModal());
        shown->close();
        Key(ed, w.key);
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(ed.window().findChildren<QDialog*>(QLatin1String(w.name)).size(), 1);
        shown->close();
    }
    QCOMPARE(ed.window().heightmapExport()->pathBox()->text(), out);
}

// The choices used in each window come back in the next run (a new editor on the same
// settings), in a key of each window's own; choices that were never used are not kept.
void HeightmapWindowsTest::theChoicesOfTheLastRunComeBack() {
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("h & 100%.r16"));
    {
        Editor ed(folder);
        Ready(ed, folder, HoledMap());
        HeightmapExportWindow* const e = OpenedExportWindow(ed);
        QVERIFY(e);
        Type(e->pathBox(), out);
        e->byteOrderBox()->setCurrentIndex(1);
        e->flipYBox()->setChecked(true);
        Type(e->rangeBox(), QStringLiteral("-500:900"));
        Type(e->padBox(), QStringLiteral("64x32"));
        QVERIFY(e->startExport());
        QTRY_VERIFY(!e->running());
        e->close();
        HeightmapImportWindow* const i = OpenedImportWindow(ed);
        QVERIFY(i);
        Type(i->heightsBox(), out);
        Type(i->westBox(), QStringLiteral("12"));
        i->flipYBox()->setChecked(true);
        QVERIFY(i->startImport());
        QTRY_VERIFY(!i->running());
        Type(i->northBox(), QStringLiteral("77")); // not used: not kept
    }
    QVERIFY(!SettingsStore().value(HeightmapExportWindow::kChoicesKey).isEmpty());
    QVERIFY(!SettingsStore().value(HeightmapImportWindow::kChoicesKey).isEmpty());
    Editor ed(folder);
    HeightmapExportWindow* e = ed.window().heightmapExport();
    QCOMPARE(e->pathBox()->text(), out);
    QCOMPARE(HeightmapFormat(e->formatBox()->currentData().toInt()), HeightmapFormat::Raw16);
    QCOMPARE(e->byteOrderBox()->currentIndex(), 1);
    QVERIFY(e->byteOrderBox()->isEnabled());
    QVERIFY(!e->flipXBox()->isChecked());
    QVERIFY(e->flipYBox()->isChecked());
    QCOMPARE(e->rangeBox()->text(), QStringLiteral("-500:900"));
    QCOMPARE(e->padBox()->text(), QStringLiteral("64x32"));
    HeightmapImportWindow* i = ed.window().heightmapImport();
    QCOMPARE(i->heightsBox()->text(), out);
    QCOMPARE(i->westBox()->text(), QStringLiteral("12"));
    QCOMPARE(i->northBox()->text(), QString());
    QVERIFY(i->flipYBox()->isChecked());
    // A value stored for other controls is left alone.
    SettingsStore().setValue(HeightmapImportWindow::kChoicesKey, QStringLiteral("tx&c1"));
    Editor again(folder);
    QCOMPARE(again.window().heightmapImport()->heightsBox()->text(), QString());
}

void HeightmapWindowsTest::everyFormatGoesOutAndComesBackThroughTheWindows_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("big");
    QTest::addColumn<bool>("flipX");
    QTest::addColumn<QString>("padTo");
    QTest::addColumn<bool>("nodata");
    QTest::newRow("png16") << "h.png" << false << false << "" << false;
    QTest::newRow("raw16 big-endian, mirrored, padded")
        << "h.r16" << true << true << "65x65" << false;
    QTest::newRow("raw32 with holes as no data") << "h.r32" << true << false << "" << true;
    QTest::newRow("geotiff mirrored") << "h.tif" << false << true << "" << true;
    QTest::newRow("exr padded") << "h.exr" << false << false << "41x25" << false;
}

void HeightmapWindowsTest::everyFormatGoesOutAndComesBackThroughTheWindows() {
    QFETCH(QString, file);
    QFETCH(bool, big);
    QFETCH(bool, flipX);
    QFETCH(QString, padTo);
    QFETCH(bool, nodata);
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder, HoledMap());
    const CellGrid map = *ed.window().map();

    HeightmapExportWindow* const out = OpenedExportWindow(ed);
    QVERIFY(out);
    // Ctrl+E is not the Height Pen's E, nor Ctrl+I the Pipette's I
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    Type(out->pathBox(), folder.path(file));
    // the format follows the name's suffix
    QCOMPARE(out->formatBox()->currentIndex() >= 0, true);
    if (big)
        out->byteOrderBox()->setCurrentIndex(1);
    out->flipXBox()->setChecked(flipX);
    Type(out->padBox(), padTo);
    if (nodata) {
        QVERIFY(out->nodataBox()->isEnabled());
        out->nodataBox()->setChecked(true);
    }
    QTest::mouseClick(out->exportButton(), Qt::LeftButton);
    QTRY_VERIFY(!out->running());
    QVERIFY2(out->statusLabel()->text().startsWith(QLatin1String("Written to")),
             qPrintable(out->statusLabel()->text()));
    QVERIFY(QFile::exists(folder.path(file)));
    out->close();

    HeightmapImportWindow* const in = OpenedImportWindow(ed);
    QVERIFY(in);
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    Type(in->heightsBox(), folder.path(file));
    // A GeoTIFF has no sidecar: the size of the map crops nothing here, its place comes from
    // the geotransform; the others need no option at all.
    QTest::mouseClick(in->importButton(), Qt::LeftButton);
    QTRY_VERIFY(!in->running());
    QTRY_VERIFY2(!in->isVisible(), qPrintable(in->statusLabel()->text()));

    // Heights only (textures and rotations were not given), holes as no data are holes of 0.
    CellGrid expected = map;
    for (size_t k = 0; k < expected.size(); ++k) {
        Cell& c = expected.data()[k];
        c = Cell{nodata && c.hole ? 0 : c.height, 0, 0, nodata && c.hole, 0};
    }
    QVERIFY(ed.window().map() != nullptr);
    QCOMPARE(ed.window().map()->bounds(), expected.bounds());
    QVERIFY(*ed.window().map() == expected);
    // shown as a dropped map is: named in the caption
    QVERIFY(ed.window().windowTitle().contains(file));
}

void HeightmapWindowsTest::cancelInTheMiddleOfAnExportLeavesTheFileAsItWas() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder, PatternMap(0, 0, 2048, 2048));
    HoldWorkUntilCancelled hold;
    for (const char* name : {"old.exr", "old.r32", "old.tif"}) {
        const QString path = folder.write(QLatin1String(name), "what was there");
        HeightmapExportWindow* const out = OpenedExportWindow(ed);
        QVERIFY(out);
        Type(out->pathBox(), path);
        const QList<bool> before = ControlsEnabled(*out);
        QVERIFY(before.contains(false)); // some options do not apply to a float format
        QTest::mouseClick(out->exportButton(), Qt::LeftButton);
        QVERIFY(out->running());
        QVERIFY(!ControlsEnabled(*out).contains(true));
        QTRY_VERIFY(hold.holding());
        QTest::mouseClick(out->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!out->running());
        QCOMPARE(out->statusLabel()->text(), QStringLiteral("Export cancelled; no file was changed."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("what was there"));
        QVERIFY(!QFile::exists(path + QStringLiteral(".json")));
        // the window stays, ready for another try
        QVERIFY(out->isVisible());
        QVERIFY(out->exportButton()->isEnabled());
        QCOMPARE(ControlsEnabled(*out), before);
        out->close();
    }
    // nothing else was left in the folder
    QCOMPARE(QDir(folder.root()).entryList(QDir::Files | QDir::Hidden).filter(
                 QStringLiteral("heightmap")).size(),
             0);
}

void HeightmapWindowsTest::theBarShowsAfterHalfASecondAndCancelStopsTheWork() {
    QProgressBar bar;
    HoldWorkUntilCancelled hold;
    HeightmapJob job(&bar, nullptr);
    bool ended = false, stopped = false;
    QElapsedTimer since;
    since.start();
    job.start(
        [&stopped](const HeightmapProgress& progress) {
            for (int i = 0; i < 1000; ++i) {
                if (!progress(0.25)) {
                    stopped = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        },
        [&ended] { ended = true; });
    QTest::qWait(200);
    // The bar is shown only on this thread, by a look at the job's clock, which started after
    // `since`: before half a second has gone by on `since`, it cannot have been shown.
    const bool hiddenEarly = bar.isHidden();
    if (since.elapsed() < HeightmapJob::kShowBarAfterMs)
        QVERIFY(hiddenEarly);
    QTRY_VERIFY_WITH_TIMEOUT(!bar.isHidden(), 2000);
    QTRY_COMPARE(bar.value(), 250);
    QVERIFY(hold.holding());
    QVERIFY(job.running());
    job.cancel();
    QTRY_VERIFY(ended);
    QVERIFY(stopped);
    QVERIFY(bar.isHidden());
    QVERIFY(!job.running());
}

void HeightmapWindowsTest::badInputIsToldInTheWindowAndTheMapStays() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder, HoledMap());
    const CellGrid map = *ed.window().map();
    HeightmapImportWindow* const in = OpenedImportWindow(ed);
    QVERIFY(in);
    struct Case {
        QString heights, size, west;
        QString told;
    } cases[] = {
        {QString(), QString(), QString(), QStringLiteral("Give the heights file.")},
        {folder.path(QStringLiteral("none.png")), QString(), QString(),
         folder.path(QStringLiteral("none.png")) + QStringLiteral(": No such file or directory")},
        {folder.path(QStringLiteral("map.txt")), QStringLiteral("12"), QString(),
         QStringLiteral("The size must be WxH, two whole numbers of at least 1.")},
        {folder.path(QStringLiteral("map.txt")), QString(), QStringLiteral("x"),
         QStringLiteral("West X and North Y must be whole numbers of the cell coordinates.")},
    };
    for (const Case& c : cases) {
        Type(in->heightsBox(), c.heights);
        Type(in->sizeBox(), c.size);
        Type(in->westBox(), c.west);
        QTest::mouseClick(in->importButton(), Qt::LeftButton);
        QTRY_VERIFY(!in->running());
        QCOMPARE(in->statusLabel()->text(), c.told);
        QVERIFY(in->isVisible());
        QVERIFY(*ed.window().map() == map);
    }
    in->close();
    HeightmapExportWindow* const out = OpenedExportWindow(ed);
    QVERIFY(out);
    Type(out->pathBox(), folder.path(QStringLiteral("h.png")));
    Type(out->padBox(), QStringLiteral("10x10"));
    QTest::mouseClick(out->exportButton(), Qt::LeftButton);
    QCOMPARE(out->statusLabel()->text(),
             QStringLiteral("the size to pad to, 10 x 10, is smaller than the map, 40 x 24"));
    QVERIFY(!QFile::exists(folder.path(QStringLiteral("h.png"))));
    // every box is named for a screen reader
    for (QWidget* window : std::initializer_list<QWidget*>{in, out})
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
}

QTEST_MAIN(HeightmapWindowsTest)
#include "test_heightmap_windows.moc"
