// Opening files by keyboard: Ctrl+O's dialog starts in the folder of the last file opened,
// its choice goes through the same intake as a drop, in order, and its history of folders and
// files is kept in the settings. And the Save dialog's path box completes from the file system.

#include "formats/fragment_writer.h"
#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/editor_start.h"
#include "ui/main_window.h"
#include "ui/open_files.h"
#include "ui/save_dialog.h"
#include "ui/settings_store.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QCompleter>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace elev;
using namespace elev::ui;

namespace {

// Answers the dialog with a list of files and records what it was shown.
struct FakeDialog {
    QStringList answer;
    QString folder;
    QStringList history;
    int shown = 0;
    void attach(Editor& ed) {
        ed.window().conveniences()->fileDialog().chooser = [this](const QString& f,
                                                                  const QStringList& h) {
            ++shown;
            folder = f;
            history = h;
            return answer;
        };
    }
};

void CtrlO(Editor& ed) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_O, Qt::ControlModifier);
}

QString Fragment(const TestFolder& folder, const QString& name) {
    return folder.write(name, "elevdump fragment for Kvor elevdump(3.6) editor.\r\n"
                              "1 1 100 3 0\r\n");
}

} // namespace

class OpenFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void chosenFilesGoThroughTheIntakeInOrder();
    void dialogStartsInTheLastFilesFolderWithItsHistory();
    void cancelAndUnreadableFilesChangeNothingMore();
    void historyKeepsTheNewestTenWithoutRepeats();
    void droppedFilesCountAsOpened();
    void savePathBoxCompletesFromTheFileSystem();
    void refusedFilesAreNotRememberedNorMoveTheFolder();
    void firstCtrlOStartsBesideTheMapOfTheCommandLine();
    void dialogOffersTheRecentFiles();
};

void OpenFilesTest::chosenFilesGoThroughTheIntakeInOrder() {
    TestFolder folder;
    Editor ed(folder);
    FakeDialog dialog;
    dialog.attach(ed);
    // a map, then a fragment read against it: the fragment floats over the map
    dialog.answer = {folder.writeMap("map.txt", PatternMap(0, 0, 32, 16)),
                     Fragment(folder, "frag.txt")};
    CtrlO(ed);
    QCOMPARE(dialog.shown, 1);
    QVERIFY(ed.window().map());
    QCOMPARE(ed.window().map()->bounds(), (GridBounds{0, 31, 0, 15}));
    QVERIFY(ed.window().pasteLayer().floating());
    QVERIFY(ed.window().windowTitle().contains("map.txt"));
    QVERIFY(ed.window().windowTitle().contains("frag.txt"));
    // the other order: the fragment has no map yet and is refused as a drop would be,
    // then the map is read
    Editor second(folder);
    FakeDialog other;
    other.attach(second);
    other.answer = {dialog.answer[1], dialog.answer[0]};
    Editor dropped(folder);
    dropped.drop(other.answer);
    CtrlO(second);
    QCOMPARE(second.boxes.shown.size(), dropped.boxes.shown.size());
    for (size_t i = 0; i < second.boxes.shown.size(); ++i)
        QCOMPARE(second.boxes.shown[i].text, dropped.boxes.shown[i].text);
    QCOMPARE(second.window().pasteLayer().floating(), dropped.window().pasteLayer().floating());
    QCOMPARE(*second.window().map(), *dropped.window().map());
}

void OpenFilesTest::dialogStartsInTheLastFilesFolderWithItsHistory() {
    TestFolder folder;
    QDir(folder.root()).mkpath("maps/north");
    const QString map = folder.writeMap("maps/north/a.txt", PatternMap(0, 0, 16, 16));
    const QString frag = Fragment(folder, "f.txt");
    {
        Editor ed(folder);
        FakeDialog dialog;
        dialog.attach(ed);
        CtrlO(ed);
        QCOMPARE(dialog.folder, QDir::homePath()); // nothing opened yet
        QVERIFY(dialog.history.isEmpty());
        dialog.answer = {map}; // a map first, for the fragment to float over
        CtrlO(ed);
        dialog.answer = {frag, map};
        CtrlO(ed);
    }
    Editor ed(folder); // the next start remembers
    FakeDialog dialog;
    dialog.attach(ed);
    CtrlO(ed);
    QCOMPARE(dialog.folder, folder.path("maps/north"));
    // newest first: the folders, then the files
    QCOMPARE(dialog.history, (QStringList{folder.path("maps/north"), folder.root(), map, frag}));
    QCOMPARE(SettingsStore().value(OpenFiles::kRecentFiles), map + "\n" + frag);
    // the editor's own keys are untouched
    QVERIFY(SettingsStore().value(SettingsStore::kSavePath).isEmpty());
    // a last folder that is gone gives the home folder again
    QVERIFY(QDir(folder.path("maps/north")).removeRecursively());
    CtrlO(ed);
    QCOMPARE(dialog.folder, QDir::homePath());
}

void OpenFilesTest::cancelAndUnreadableFilesChangeNothingMore() {
    TestFolder folder;
    Editor ed(folder);
    FakeDialog dialog;
    dialog.attach(ed);
    dialog.answer = {folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))};
    CtrlO(ed);
    const CellGrid loaded = *ed.window().map();
    const QString history = SettingsStore().value(OpenFiles::kRecentFiles);
    dialog.answer = {}; // cancelled
    CtrlO(ed);
    QCOMPARE(*ed.window().map(), loaded);
    QCOMPARE(SettingsStore().value(OpenFiles::kRecentFiles), history);
    QVERIFY(ed.boxes.shown.empty());
    // a file that is gone by the time it is read: the drop's message, the map stays
    dialog.answer = {folder.path("gone.txt")};
    CtrlO(ed);
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].title, kApplicationTitle);
    QCOMPARE(ed.boxes.shown[0].text,
             QString("Can't open the file. Or somethig what you drop here."));
    QCOMPARE(*ed.window().map(), loaded);
    QCOMPARE(SettingsStore().value(OpenFiles::kRecentFiles), history); // not a file opened
}

void OpenFilesTest::historyKeepsTheNewestTenWithoutRepeats() {
    TestFolder folder;
    SettingsStore settings;
    OpenFiles files(settings);
    QStringList opened;
    for (int i = 0; i < 3; ++i)
        QDir(folder.root()).mkdir(QString("d%1").arg(i));
    for (int i = 0; i < 12; ++i)
        opened << folder.write(QString("d%1/f%2.txt").arg(i % 3).arg(i), "x");
    files.remember(opened);
    files.remember({opened[4]}); // opened again: moves to the front, not listed twice
    const QStringList recent = files.recentFiles();
    QCOMPARE(recent.size(), OpenFiles::kHistoryLength);
    QCOMPARE(recent.first(), opened[4]);
    QCOMPARE(recent.count(opened[4]), 1);
    QCOMPARE(recent[1], opened[11]);
    QVERIFY(!recent.contains(opened[0]) && !recent.contains(opened[1]));
    QCOMPARE(files.recentFolders(),
             (QStringList{folder.path("d1"), folder.path("d2"), folder.path("d0")}));
    // a name the list cannot hold, a folder and a missing file are left out
    files.remember({folder.write("two\nlines.txt", "x"), folder.path("d1"), folder.path("none")});
    QCOMPARE(files.recentFiles(), recent);
}

void OpenFilesTest::droppedFilesCountAsOpened() {
    TestFolder folder;
    QDir(folder.root()).mkdir("dropped");
    Editor ed(folder);
    const QString map = folder.writeMap("dropped/m.txt", PatternMap(0, 0, 16, 16));
    ed.drop({map});
    FakeDialog dialog;
    dialog.attach(ed);
    CtrlO(ed);
    QCOMPARE(dialog.folder, folder.path("dropped"));
    QCOMPARE(dialog.history, (QStringList{folder.path("dropped"), map}));
}

void OpenFilesTest::savePathBoxCompletesFromTheFileSystem() {
    TestFolder folder;
    QDir(folder.root()).mkdir("alpine");
    folder.write("alpha.txt", "x");
    folder.write("beta.txt", "x");
    Editor ed(folder);
    SaveDialog* save = ed.window().saveDialog();
    QLineEdit* path = save->pathBox();
    const QRect geometry = path->geometry();
    QCompleter* completer = path->completer();
    QVERIFY(completer);
    save->show();
    save->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == save);
    path->setFocus();
    QVERIFY(path->hasFocus());
    path->clear();
    auto* files = qobject_cast<QFileSystemModel*>(completer->model());
    QVERIFY(files);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    QTest::keyClicks(path, folder.root() + "/al");
    // offered as soon as the folder is read, without another key
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(loaded.begin(), loaded.end(),
                                         [&](const QList<QVariant>& args) {
                                             return args[0].toString() == folder.root();
                                         }),
                             10000);
    QCOMPARE(completer->completionCount(), 2);
    QVERIFY(completer->popup()->isVisible());
    QStringList offered;
    for (int i = 0; i < completer->completionCount(); ++i) {
        completer->setCurrentRow(i);
        offered << completer->currentCompletion();
    }
    offered.sort();
    QCOMPARE(offered, (QStringList{folder.path("alpha.txt"), folder.path("alpine")}));
    QCOMPARE(path->geometry(), geometry); // the layout stays
    save->hide();
}

// Files that were refused (no elevdump, a broken map, a fragment before any map, a broken
// fragment, a file that is gone) enter neither the recent files nor the folders, whether
// opened by the dialog or dropped; the dialog keeps starting where the last good file was.
void OpenFilesTest::refusedFilesAreNotRememberedNorMoveTheFolder() {
    TestFolder folder;
    QDir(folder.root()).mkpath("good");
    QDir(folder.root()).mkpath("bad");
    const QString frag = Fragment(folder, "bad/early.txt");
    const QString refused[] = {
        folder.write("bad/notes.txt", "just some text\n"),
        folder.write("bad/broken.txt", "elevdump for Kvor elevdump(3.6) editor.\r\n1 2 3\r\n"),
        folder.write("bad/broken_fragment.txt",
                     "elevdump fragment for Kvor elevdump(3.6) editor.\r\n1 1 x\r\n"),
        folder.path("bad/gone.txt"),
    };
    Editor ed(folder);
    FakeDialog dialog;
    dialog.attach(ed);
    dialog.answer = {frag}; // a fragment with no map to float over
    CtrlO(ed);
    QVERIFY(ed.window().map() == nullptr);
    QVERIFY(SettingsStore().value(OpenFiles::kRecentFiles).isEmpty());
    const QString map = folder.writeMap("good/m.txt", PatternMap(0, 0, 16, 16));
    ed.drop({map});
    QVERIFY(ed.window().map() != nullptr);
    const CellGrid loaded = *ed.window().map();
    const QString files = SettingsStore().value(OpenFiles::kRecentFiles);
    const QString folders = SettingsStore().value(OpenFiles::kRecentFolders);
    QCOMPARE(files, map);
    for (const QString& bad : refused) {
        dialog.answer = {bad};
        CtrlO(ed);
        ed.drop({bad});
        QCOMPARE(SettingsStore().value(OpenFiles::kRecentFiles), files);
        QCOMPARE(SettingsStore().value(OpenFiles::kRecentFolders), folders);
        CtrlO(ed);
        QCOMPARE(dialog.folder, folder.path("good"));
    }
    QCOMPARE(*ed.window().map(), loaded);
    // a good file among refused ones is remembered alone
    dialog.answer = {refused[0], map, refused[1]};
    CtrlO(ed);
    QCOMPARE(SettingsStore().value(OpenFiles::kRecentFiles), map);
}

// The editor started on a map (one file on the command line): the first Ctrl+O starts in
// its folder and lists it.
void OpenFilesTest::firstCtrlOStartsBesideTheMapOfTheCommandLine() {
    TestFolder folder;
    QDir(folder.root()).mkpath("start");
    const QString map = folder.writeMap("start/m.txt", PatternMap(0, 0, 16, 16));
    std::unique_ptr<MainWindow> window = StartEditor({map});
    QVERIFY(window->map() != nullptr);
    QStringList history;
    QString start;
    window->conveniences()->fileDialog().chooser = [&](const QString& f, const QStringList& h) {
        start = f;
        history = h;
        return QStringList();
    };
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(start, folder.path("start"));
    QCOMPARE(history, (QStringList{folder.path("start"), map}));
}

// Qt's dialog itself: a box under its rows lists the recent files that are still there,
// newest first; choosing one goes to its folder and Open opens it.
void OpenFilesTest::dialogOffersTheRecentFiles() {
    TestFolder folder;
    QDir(folder.root()).mkpath("a");
    QDir(folder.root()).mkpath("b");
    const QString first = folder.writeMap("a/first.txt", PatternMap(0, 0, 16, 16));
    const QString second = folder.writeMap("b/second.txt", PatternMap(0, 0, 32, 16));
    const QString gone = folder.writeMap("b/gone.txt", PatternMap(0, 0, 8, 8));
    Editor ed(folder);
    ed.drop({first, gone, second});
    QVERIFY(QFile::remove(gone));
    QCOMPARE(ed.window().map()->width(), 32);
    QStringList listed;
    QString dialogFolder;
    bool answered = false;
    // the dialog runs its own event loop: it is answered from inside it
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || answered)
            return;
        answered = true;
        auto* box = d->findChild<QComboBox*>("Open_RecentFiles");
        if (box == nullptr) {
            d->reject();
            return;
        }
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemData(i).toString();
        const int index = box->findData(first);
        box->setCurrentIndex(index);
        emit box->activated(index);
        dialogFolder = d->directory().absolutePath();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    poll.start(10);
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(answered);
    QCOMPARE(listed, (QStringList{second, first}));
    QCOMPARE(dialogFolder, folder.path("a"));
    QCOMPARE(ed.window().map()->width(), 16); // the chosen file was opened
    QCOMPARE(SettingsStore().value(OpenFiles::kRecentFiles).split('\n').first(), first);
}

QTEST_MAIN(OpenFilesTest)
#include "test_open_files.moc"
