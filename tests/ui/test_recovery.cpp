// The recovery journal in the editor: an editor killed after its edits is recovered at the
// next start to exactly the map it showed; a Save or the Exit question's Yes ends the journal;
// No to the recovery question deletes it; a damaged or unreadable journal is kept aside with a
// message; two editors keep a journal each.

#include "formats/dropped_file.h"
#include "formats/recovery_journal.h"
#include "support/editor_harness.h"
#include "ui/editor_start.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/preferences_window.h"
#include "ui/recovery_journal_keeper.h"
#include "ui/save_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <signal.h>

using namespace elev;
using namespace elev::ui;

namespace {

// Two pages by two: four pages of 128 KiB, so that the edits below grow the journal past the
// map's size and it is rewritten as one snapshot on the way.
const GridBounds kMap{-64, 191, -64, 191};

void Mouse(MainWindow& w, QEvent::Type type, int32_t x, int32_t y, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    const PixelRect r = w.canvasGeometry().cellRect(x, y);
    const QPoint p(int(r.x), int(r.y));
    QMouseEvent e(type, QPointF(p), QPointF(w.canvas()->mapToGlobal(p)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w.canvas(), &e);
}

void Click(MainWindow& w, const char* name) {
    w.findChild<QAbstractButton*>(QLatin1String(name))->click();
}

void StrokeAt(MainWindow& w, int32_t x, int32_t y) {
    Mouse(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, x + 1, y, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, x + 2, y + 1, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, x + 2, y + 1, Qt::LeftButton, Qt::NoButton);
}

// The same edits in the killed editor and in the one that saves them: Height Pen and Pencil
// strokes over all four pages, some twice, and a Fill Rectangle over a selection.
void Edit(MainWindow& w) {
    Click(w, "Command_HgtMinus");
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {0, 100}, {150, 150}, {1, 1}, {-60, 180}})
        StrokeAt(w, x, y);
    Click(w, "Command_Pencil");
    StrokeAt(w, 120, 120);
    Click(w, "Command_SelALL");
    Click(w, "Command_FillRec");
    Mouse(w, QEvent::MouseButtonPress, 10, 10, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, 10, 10, Qt::LeftButton, Qt::NoButton);
    Click(w, "Command_HgtMinus");
    StrokeAt(w, 60, 60);
}

// The killed editor: shows the map, makes the edits, says so, and waits to be killed.
int EditAndWait(int argc, char** argv) {
    const QString root = QString::fromLocal8Bit(argv[2]);
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       root + QStringLiteral("/settings"));
    RecordingMessageBoxes boxes;
    MainWindow w(&boxes);
    w.show();
    w.dropFile(QString::fromLocal8Bit(argv[3]));
    Edit(w);
    std::printf("edited\n");
    std::fflush(stdout);
    return app.exec();
}

QString JournalFolder(const TestFolder& folder) {
    return folder.path(QStringLiteral("state/elevdump-editor/recovery"));
}

QStringList FilesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

QStringList Journals(const TestFolder& folder) {
    return QDir(JournalFolder(folder)).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

void PaintOne(Editor& ed, int32_t x, int32_t y) {
    ed.click("Command_HgtMinus");
    StrokeAt(ed.window(), x, y);
}

// A journal left by an editor that no longer runs, written directly.
QString LeaveJournal(const TestFolder& folder, const QString& mapPath, const CellGrid& edited,
                     bool damageTheLast) {
    QDir().mkpath(JournalFolder(folder));
    const QString path = JournalFolder(folder) + QStringLiteral("/1-2-3.journal");
    JournalFile file;
    JournalBase base = *FingerprintFile(QFile::encodeName(mapPath).toStdString());
    base.bounds = edited.bounds();
    file.create(QFile::encodeName(path).toStdString(), base, nullptr, nullptr);
    file.appendPages(edited.bounds(), CopyPages(edited, {{-64, 63, -64, 63}}), nullptr);
    const uint64_t good = file.bytes();
    file.appendPages(edited.bounds(), CopyPages(edited, {{64, 191, 64, 191}}), nullptr);
    if (damageTheLast) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.seek(qint64(good) + 100);
        f.write("\xFF\xFE\xFD", 3);
    }
    return path;
}

// A journal of a map that came from no file, left by an editor that no longer runs.
void LeaveSnapshotJournal(const TestFolder& folder, const CellGrid& map) {
    QDir().mkpath(JournalFolder(folder));
    JournalFile file;
    JournalBase base;
    base.bounds = map.bounds();
    QVERIFY(file.create(QFile::encodeName(JournalFolder(folder) + QStringLiteral("/4-5-6.journal"))
                            .toStdString(),
                        base, &map, nullptr));
}

// The bytes this process has read so far, by any of its threads.
uint64_t BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toULongLong();
    return 0;
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
  private slots:
    void aKilledEditorIsRecoveredToTheMapItShowed();
    void saveAndTheExitQuestionEndTheJournal();
    void noDeletesTheJournalAndAChangedFileIsNamed();
    void aDamagedJournalRecoversWhatCameBeforeTheDamage();
    void anUnreadableJournalIsKeptAside();
    void twoEditorsKeepOneJournalEach();
    void noJournalWhenSwitchedOff();
    void aMapFromNoFileStartsWithASnapshotThenPages();
    void aMapThatIsNotEditedIsReadOnce();
    void aFileChangedBeforeTheFirstEditIsNotBuiltOn();
    void theFileNamedAtTheStartWaitsForTheRecoveryQuestion_data();
    void theFileNamedAtTheStartWaitsForTheRecoveryQuestion();
};

void RecoveryTest::aKilledEditorIsRecoveredToTheMapItShowed() {
    TestFolder folder;
    const QString mapPath =
        folder.writeMap(QStringLiteral("m.txt"), PatternMap(-64, -64, 256, 256));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--edit-and-wait"), folder.root(), mapPath});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("edited") && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    QVERIFY2(said.contains("edited"), said.constData());
    QTest::qWait(1000); // the journal is at most a second behind
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(Journals(folder).size(), 1);

    // The same edits in an editor that saves them.
    CellGrid saved;
    {
        Editor ref(folder);
        ref.window().dropFile(mapPath);
        Edit(ref.window());
        ref.window().saveDialog()->pathBox()->setText(folder.path(QStringLiteral("saved.txt")));
        QTest::mouseClick(ref.window().saveDialog()->saveButton(), Qt::LeftButton);
        DroppedFile read = ReadDroppedFile(
            QFile::encodeName(folder.path(QStringLiteral("saved.txt"))).toStdString());
        QVERIFY(read.map);
        saved = std::move(*read.map);
        QVERIFY(saved != PatternMap(-64, -64, 256, 256)); // the edits changed it
        QVERIFY(!ref.window().journal()->journalOpen());  // ended by the save
    }
    QCOMPARE(Journals(folder).size(), 1);

    Editor ed(folder);
    ed.boxes.answers = {QMessageBox::Yes};
    QVERIFY(ed.window().offerRecovery());
    QCOMPARE(int(ed.boxes.shown.size()), 1);
    const RecordingMessageBoxes::Box& asked = ed.boxes.shown.front();
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QVERIFY2(asked.text.contains(QFileInfo(mapPath).absoluteFilePath()), qPrintable(asked.text));
    QVERIFY(asked.text.contains(QStringLiteral("last change")));
    QVERIFY(!asked.text.contains(QStringLiteral("has changed")));
    QVERIFY(ed.window().map());
    QCOMPARE(ed.window().map()->bounds(), saved.bounds());
    int differing = 0;
    for (int32_t y = kMap.minY; y <= kMap.maxY; ++y)
        for (int32_t x = kMap.minX; x <= kMap.maxX; ++x)
            differing += ed.window().map()->at(x, y) == saved.at(x, y) ? 0 : 1;
    QCOMPARE(differing, 0);
    QVERIFY(ed.window().windowTitle().contains(QStringLiteral("m.txt")));
    QVERIFY(ed.window().windowTitle().contains(QStringLiteral("not saved")));
    // The recovered changes are this editor's journal now; the old one is gone.
    ed.window().journal()->flush();
    QCOMPARE(Journals(folder),
             QStringList{QFileInfo(ed.window().journal()->journalPath()).fileName()});
}

void RecoveryTest::saveAndTheExitQuestionEndTheJournal() {
    TestFolder folder;
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), PatternMap(0, 0, 64, 48));
    Editor ed(folder);
    ed.drop({mapPath});
    JournalKeeper* j = ed.window().journal();
    QVERIFY(!j->journalOpen()); // nothing unsaved yet
    PaintOne(ed, 5, 5);
    j->flush();
    QVERIFY(j->journalOpen());
    QVERIFY(QFileInfo::exists(j->journalPath()));
    // Save: the map as saved is the new base, and nothing is unsaved
    ed.window().saveDialog()->pathBox()->setText(folder.path(QStringLiteral("out.txt")));
    QTest::mouseClick(ed.window().saveDialog()->saveButton(), Qt::LeftButton);
    j->flush();
    QVERIFY(!j->journalOpen());
    QVERIFY(!QFileInfo::exists(j->journalPath()));
    // the next edit starts a journal on the saved file
    PaintOne(ed, 6, 6);
    j->flush();
    std::string error;
    const std::optional<JournalBase> base =
        ReadJournalBase(QFile::encodeName(j->journalPath()).toStdString(), &error);
    QVERIFY(base);
    QCOMPARE(QFile::decodeName(base->path.c_str()),
             QFileInfo(folder.path(QStringLiteral("out.txt"))).absoluteFilePath());
    // the Exit question's No keeps it, Yes ends it
    ed.boxes.answers = {QMessageBox::No};
    ed.window().close();
    j->flush();
    QVERIFY(QFileInfo::exists(j->journalPath()));
    ed.boxes.answers = {QMessageBox::Yes};
    const QString path = j->journalPath();
    ed.window().close();
    j->flush();
    QVERIFY(!QFileInfo::exists(path));
    ed.form.reset();
    QCOMPARE(FilesIn(JournalFolder(folder)), QStringList()); // and the lock file went with it
}

void RecoveryTest::noDeletesTheJournalAndAChangedFileIsNamed() {
    TestFolder folder;
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), PatternMap(0, 0, 64, 48));
    {
        Editor ed(folder);
        ed.drop({mapPath});
        PaintOne(ed, 5, 5);
    } // ended without Exit: the journal stays
    QCOMPARE(Journals(folder).size(), 1);
    folder.writeMap(QStringLiteral("m.txt"), PatternMap(0, 0, 64, 49)); // changed since
    Editor ed(folder);
    ed.boxes.answers = {QMessageBox::No};
    QVERIFY(!ed.window().offerRecovery());
    QCOMPARE(int(ed.boxes.shown.size()), 1);
    QVERIFY(ed.boxes.shown.front().text.contains(QStringLiteral("The file has changed since.")));
    QCOMPARE(Journals(folder).size(), 0);
    QVERIFY(!ed.window().map());
}

void RecoveryTest::aDamagedJournalRecoversWhatCameBeforeTheDamage() {
    TestFolder folder;
    const CellGrid read = PatternMap(-64, -64, 256, 256);
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), read);
    CellGrid edited = read;
    edited.at(0, 0).height += 5;     // the first page: in the whole record
    edited.at(100, 100).height += 5; // the last page: in the damaged record
    LeaveJournal(folder, mapPath, edited, true);
    Editor ed(folder);
    ed.boxes.answers = {QMessageBox::Yes};
    QVERIFY(ed.window().offerRecovery());
    QCOMPARE(int(ed.boxes.shown.size()), 2);
    const RecordingMessageBoxes::Box& message = ed.boxes.shown.back();
    QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY2(message.text.contains(QStringLiteral("damaged after 1 changes")),
             qPrintable(message.text));
    QCOMPARE(ed.window().map()->at(0, 0), edited.at(0, 0));
    QCOMPARE(ed.window().map()->at(100, 100), read.at(100, 100));
    // kept aside, never deleted unasked
    QVERIFY(FilesIn(JournalFolder(folder)).filter(QStringLiteral(".journal.damaged")).size() == 1);
}

void RecoveryTest::anUnreadableJournalIsKeptAside() {
    TestFolder folder;
    QDir().mkpath(JournalFolder(folder));
    QFile f(JournalFolder(folder) + QStringLiteral("/9-9-9.journal"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a journal at all");
    f.close();
    QFile stale(JournalFolder(folder) + QStringLiteral("/8-8-8.lock")); // an editor killed
    QVERIFY(stale.open(QIODevice::WriteOnly));                          // without a journal
    stale.close();
    Editor ed(folder);
    QVERIFY(!ed.window().offerRecovery());
    QCOMPARE(int(ed.boxes.shown.size()), 1);
    QCOMPARE(ed.boxes.shown.front().icon, QMessageBox::Critical);
    QVERIFY(ed.boxes.shown.front().text.contains(QStringLiteral("could not be read")));
    QCOMPARE(Journals(folder).size(), 0);
    QCOMPARE(FilesIn(JournalFolder(folder)).filter(QStringLiteral(".unreadable")).size(), 1);
    QVERIFY(!stale.exists());
    // and it is not asked about again
    ed.boxes.shown.clear();
    QVERIFY(!ed.window().offerRecovery());
    QVERIFY(ed.boxes.shown.empty());
}

void RecoveryTest::twoEditorsKeepOneJournalEach() {
    TestFolder folder;
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), PatternMap(0, 0, 64, 48));
    Editor a(folder);
    Editor b(folder);
    a.drop({mapPath});
    b.drop({mapPath});
    PaintOne(a, 5, 5);
    PaintOne(b, 9, 9);
    a.window().journal()->flush();
    b.window().journal()->flush();
    QVERIFY(a.window().journal()->journalPath() != b.window().journal()->journalPath());
    QCOMPARE(Journals(folder).size(), 2);
    // neither is offered while its editor runs
    QVERIFY(a.window().journal()->leftovers().empty());
    QVERIFY(b.window().journal()->leftovers().empty());
    QVERIFY(JournalKeeper::findLeftovers().empty()); // as a third editor's start finds them
}

void RecoveryTest::noJournalWhenSwitchedOff() {
    TestFolder folder;
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), PatternMap(0, 0, 64, 48));
    Editor ed(folder);
    ed.drop({mapPath});
    PaintOne(ed, 5, 5);
    ed.window().journal()->flush();
    QCOMPARE(Journals(folder).size(), 1);
    PreferencesWindow* p = ed.window().preferences();
    p->showForEditing();
    p->journalBox()->setChecked(false);
    p->takeValues();
    ed.window().journal()->flush();
    QCOMPARE(Journals(folder).size(), 0);
    PaintOne(ed, 6, 6);
    ed.window().journal()->flush();
    QCOMPARE(Journals(folder).size(), 0);
    // on again: the journal starts with the whole map, the earlier edits in it
    p->showForEditing();
    p->journalBox()->setChecked(true);
    p->takeValues();
    PaintOne(ed, 7, 7);
    ed.window().journal()->flush();
    std::string error;
    const std::optional<JournalReplay> r = ReadJournal(
        QFile::encodeName(ed.window().journal()->journalPath()).toStdString(), nullptr, &error);
    QVERIFY2(r.has_value(), error.c_str());
    QCOMPARE(r->map, *ed.window().map());
}

// A map shown from memory has no file to build on: its journal starts with the whole map, and
// goes on with the pages of each operation until they pass the map's size.
void RecoveryTest::aMapFromNoFileStartsWithASnapshotThenPages() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(PatternMap(-64, -64, 256, 256), "made.txt"); // four pages
    for (int32_t i = 0; i < 6; ++i)
        PaintOne(ed, -60 + 128 * (i % 2), -60 + 128 * (i / 2 % 2));
    ed.window().journal()->flush();
    std::string error;
    const std::optional<JournalReplay> r = ReadJournal(
        QFile::encodeName(ed.window().journal()->journalPath()).toStdString(), nullptr, &error);
    QVERIFY2(r.has_value(), error.c_str());
    QVERIFY(r->base.path.empty());
    QCOMPARE(r->map, *ed.window().map());
    // the snapshot, then five one-page records; the sixth passed the map's size and the
    // journal was rewritten as one snapshot
    QCOMPARE(r->operations, size_t(1));
    PaintOne(ed, 100, 100);
    ed.window().journal()->flush();
    const std::optional<JournalReplay> again = ReadJournal(
        QFile::encodeName(ed.window().journal()->journalPath()).toStdString(), nullptr, &error);
    QVERIFY(again.has_value());
    QCOMPARE(again->operations, size_t(2));
    QCOMPARE(again->map, *ed.window().map());
}

// Opening and saving a map read no file for the journal: the file's bytes are hashed only
// when a first change starts a journal on it.
void RecoveryTest::aMapThatIsNotEditedIsReadOnce() {
    TestFolder folder;
    const QString mapPath =
        folder.writeMap(QStringLiteral("m.txt"), PatternMap(-64, -64, 512, 512));
    const uint64_t size = uint64_t(QFileInfo(mapPath).size());
    uint64_t before = BytesRead();
    QVERIFY(ReadDroppedFile(QFile::encodeName(mapPath).toStdString()).map);
    const uint64_t reader = BytesRead() - before; // what the file's reader itself reads
    Editor ed(folder);
    JournalKeeper* j = ed.window().journal();
    before = BytesRead();
    ed.drop({mapPath});
    j->flush();
    QVERIFY(ed.window().map());
    const uint64_t opened = BytesRead() - before;
    QVERIFY2(opened < reader + size / 2,
             qPrintable(QStringLiteral("%1 bytes read for a file of %2 that its reader reads "
                                       "with %3")
                            .arg(opened)
                            .arg(size)
                            .arg(reader)));
    const QString out = folder.path(QStringLiteral("out.txt"));
    ed.window().saveDialog()->pathBox()->setText(out);
    before = BytesRead();
    QTest::mouseClick(ed.window().saveDialog()->saveButton(), Qt::LeftButton);
    j->flush();
    QVERIFY(QFileInfo::exists(out));
    const uint64_t saved = BytesRead() - before;
    QVERIFY2(saved < size / 2, qPrintable(QStringLiteral("%1 bytes read by a save of %2")
                                              .arg(saved)
                                              .arg(size)));
    QVERIFY(!j->journalOpen());
    // The first edit hashes the saved file as the journal's base.
    PaintOne(ed, 5, 5);
    j->flush();
    std::string error;
    const std::optional<JournalBase> base =
        ReadJournalBase(QFile::encodeName(j->journalPath()).toStdString(), &error);
    QVERIFY2(base, error.c_str());
    const std::optional<JournalBase> now = FingerprintFile(QFile::encodeName(out).toStdString());
    QVERIFY(now);
    QCOMPARE(base->fileSize, now->fileSize);
    QCOMPARE(base->fileHash, now->fileHash);
}

// A file written again between the read and the first edit is not the one the map came from:
// the journal starts with the whole map, and recovers it without the file.
void RecoveryTest::aFileChangedBeforeTheFirstEditIsNotBuiltOn() {
    TestFolder folder;
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), PatternMap(0, 0, 64, 48));
    Editor ed(folder);
    ed.drop({mapPath});
    folder.writeMap(QStringLiteral("m.txt"), PatternMap(1, 0, 64, 48));
    PaintOne(ed, 5, 5);
    JournalKeeper* j = ed.window().journal();
    j->flush();
    std::string error;
    const std::optional<JournalReplay> r =
        ReadJournal(QFile::encodeName(j->journalPath()).toStdString(), nullptr, &error);
    QVERIFY2(r.has_value(), error.c_str());
    QVERIFY(!r->baseFileUsed);
    QCOMPARE(r->map, *ed.window().map());
}

// The editor started on a file while a journal is left: the question comes first, and the
// file is read only when the changes are not recovered; a journal that cannot be read is told
// and kept aside, and the file is read after; with none left the file is read at once.
void RecoveryTest::theFileNamedAtTheStartWaitsForTheRecoveryQuestion_data() {
    QTest::addColumn<QString>("left"); // the journal left: none, snapshot or unreadable
    QTest::addColumn<bool>("recover");
    QTest::newRow("recovered") << "snapshot" << true;
    QTest::newRow("not recovered") << "snapshot" << false;
    QTest::newRow("unreadable") << "unreadable" << false;
    QTest::newRow("none left") << "none" << false;
}

void RecoveryTest::theFileNamedAtTheStartWaitsForTheRecoveryQuestion() {
    QFETCH(QString, left);
    QFETCH(bool, recover);
    TestFolder folder;
    const CellGrid named = PatternMap(-64, -64, 512, 512);
    const QString mapPath = folder.writeMap(QStringLiteral("m.txt"), named);
    const uint64_t size = uint64_t(QFileInfo(mapPath).size());
    const CellGrid recovered = PatternMap(0, 0, 40, 30);
    if (left == QLatin1String("snapshot")) {
        LeaveSnapshotJournal(folder, recovered);
    } else if (left == QLatin1String("unreadable")) {
        QDir().mkpath(JournalFolder(folder));
        QFile f(JournalFolder(folder) + QStringLiteral("/9-9-9.journal"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a journal at all");
    }
    RecordingMessageBoxes boxes;
    boxes.answers = {recover ? QMessageBox::Yes : QMessageBox::No};
    const uint64_t before = BytesRead();
    const std::unique_ptr<MainWindow> w = StartEditor({mapPath}, &boxes);
    const uint64_t read = BytesRead() - before;
    QCOMPARE(int(boxes.shown.size()), left == QLatin1String("none") ? 0 : 1);
    if (!boxes.shown.empty())
        QCOMPARE(boxes.shown.front().icon, left == QLatin1String("snapshot")
                                               ? QMessageBox::Question
                                               : QMessageBox::Critical);
    // the journal names no file: its map is told as one imported and never saved
    if (left == QLatin1String("snapshot"))
        QVERIFY(boxes.shown.front().text.contains(
            QStringLiteral("\r\nan imported map that was never saved\r\n")));
    QVERIFY(w->map());
    if (recover) {
        QCOMPARE(*w->map(), recovered);
        QVERIFY2(read < size / 2,
                 qPrintable(QStringLiteral("%1 bytes read beside a recovery, the file named "
                                           "has %2")
                                .arg(read)
                                .arg(size)));
    } else {
        QCOMPARE(w->map()->bounds(), named.bounds());
        QCOMPARE(*w->map(), *ReadDroppedFile(QFile::encodeName(mapPath).toStdString()).map);
        QVERIFY(w->windowTitle().contains(QStringLiteral("m.txt")));
    }
    // Nothing is offered again: each journal was recovered, declined or kept aside.
    w->journal()->flush();
    QCOMPARE(Journals(folder).size(), recover ? 1 : 0); // the recovered map's own
    boxes.shown.clear();
    QVERIFY(!w->offerRecovery());
    QVERIFY(boxes.shown.empty());
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--edit-and-wait") == 0)
        return EditAndWait(argc, argv);
    QApplication app(argc, argv);
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
