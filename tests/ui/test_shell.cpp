// Start-up, the remembered settings, the Save dialog, the Map dialog and the exit question.

#include "formats/elevdump_reader.h"
#include "formats/text_file.h"
#include "formats/elevdump_writer.h"
#include "support/editor_harness.h"
#include "support/unprivileged_user.h"
#include "ui/main_window.h"
#include "ui/map_dialog.h"
#include "ui/save_dialog.h"
#include "ui/size_dialog.h"
#include "ui/map_canvas.h"
#include "ui/editor_conveniences.h"
#include "ui/settings_store.h"
#include "ui/viewport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace elev;
using namespace elev::ui;

// Drives the real main window through the Editor harness and judges it by what a user or the next
// start would see: message boxes gathered in ed.boxes, pixels, files on disk and stored settings.
// A case makes its own TestFolder, puts settings there with Store before it builds an Editor,
// since the window takes them up at start, and reads them back with Stored. Cases about refused
// writes or short memory hold the limiting object in an inner block around the one action it
// concerns, so the checks after it run with normal rights and memory. Cases that expect a box
// check how many were shown before they look at the first.
class ShellTest : public QObject {
    Q_OBJECT
  private slots:
    void firstRunStartsWithDefaults();
    // Qt Test does not run a slot ending in _data as a case; it calls it first to fill the table
    // for the slot of the same name, which then runs once for each row.
    void storedColouringIsRestoredUpToTheFirstBadValue_data();
    void storedColouringIsRestoredUpToTheFirstBadValue();
    void saveWritesTheMapAndRemembersTheFolder();
    void saveFailuresAreReportedAndNothingIsStored_data();
    void saveFailuresAreReportedAndNothingIsStored();
    void saveOfAWriteProtectedFileIsRefusedAndKeepsIt();
    void saveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink();
    void damagedSettingsFileFailsOnlySavesWhoseOwnSettingsWriteFails();
    void aRefusedSettingsWriteFailsOnlyItsOwnSave();
    void aRefusedGridWriteFailsNoSave();
    void saveDialogIsModelessAndHiddenNotDestroyed();
    void saveShortOfMemoryIsReportedAndKeepsTheMap();
    void saveOfABigMapNeedsNoRoomForItsWholeText();
    void exitAnsweredNoKeepsEverything();
    void exitAnsweredYesCloses();
    void mapDialogApplyRecoloursAndStores();
    void mapDialogCancelAndOk();
    void mapDialogZeroLevelControls();
};

namespace {

// Writes one value into the Settings group of the user's INI file. useForSettings comes first
// because a QSettings object settles on its file when it is constructed. For a value the window
// reads at start, call this before building the Editor.
void Store(const TestFolder& folder, const QString& key, const QString& value) {
    folder.useForSettings();
    QSettings fresh(QSettings::IniFormat, QSettings::UserScope, SettingsStore::kApplication,
                    SettingsStore::kApplication);
    fresh.setValue("Settings/" + key, value);
    fresh.sync();
}

// Reads with a QSettings object of its own, not the window's store. A key that is absent gives an
// empty string, which the Map dialog cases use to show that nothing was stored. QSettings objects
// of one process share unwritten changes to the same file, so a value seen here need not have
// reached the disk yet.
QString Stored(const TestFolder& folder, const QString& key) {
    folder.useForSettings();
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsStore::kApplication,
                SettingsStore::kApplication);
    return s.value("Settings/" + key).toString();
}

} // namespace

// Nothing is stored beforehand, so the values checked here are the built-in ones.
void ShellTest::firstRunStartsWithDefaults() {
    TestFolder folder;
    Editor ed(folder);
    QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor."));
    QVERIFY(ed.window().viewport()->hintVisible());
    QCOMPARE(ed.window().saveDialog()->pathBox()->text(), QDir::homePath() + "/x_elevdump.txt");
    QVERIFY(ed.window().mapDialog()->optionHeight2()->isChecked());
    QCOMPARE(ed.window().mapMode(), MapMode::ColourHeight);
    QCOMPARE(ed.text("Label3"), QString("1"));
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    QCOMPARE(ed.text("Text_Hgt"), QString("1"));
    QCOMPARE(ed.text("Text_color1_Hole"), QString("No Hole"));
    QCOMPARE(ed.text("Text_Multiplier"), QString("0.5"));
    for (const char* off : {"Command_Map", "Command_ElevSize", "Command_Undo", "Command2",
                            "Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(!ed.find<QWidget>(off)->isEnabled(), off);
    // Without a map the Save command still opens its dialog; it is the button inside the dialog
    // that stays disabled.
    QVERIFY(!ed.window().saveDialog()->saveButton()->isEnabled());
    QVERIFY(ed.find<QWidget>("Command_Save")->isEnabled());
    // the hint is drawn into the empty viewport
    const QImage empty = ed.window().viewport()->client()->grab().toImage();
    // Looks for a single pixel in x 170 to 299, y 220 to 239 that differs from the one at (5, 5),
    // and stops at the first. Comparing a whole picture would tie the case to the fonts of the
    // machine. A hint moved out of that rectangle fails the case even if it is drawn.
    bool inked = false;
    const QRgb background = empty.pixel(5, 5);
    for (int y = 220; y < 240 && !inked; ++y)
        for (int x = 170; x < 300 && !inked; ++x)
            inked = empty.pixel(x, y) != background;
    QVERIFY(inked);
}

// The three strings of a row follow the order of the keys array in the case itself, which is also
// the order in which the settings are expected to be honoured.
void ShellTest::storedColouringIsRestoredUpToTheFirstBadValue_data() {
    QTest::addColumn<QStringList>("stored"); // gray, colour, texture; "-" = missing
    QTest::addColumn<int>("mode");
    QTest::newRow("gray") << QStringList{"True", "False", "False"} << int(MapMode::GrayHeight);
    QTest::newRow("texture") << QStringList{"False", "False", "True"} << int(MapMode::Texture);
    // A lone False switches nothing on, so the default colouring stays.
    QTest::newRow("only gray false")
        << QStringList{"False", "-", "-"} << int(MapMode::ColourHeight);
    // The unreadable second value ends the restoring, so the True for texture after it must have
    // no effect.
    QTest::newRow("stops at a bad value")
        << QStringList{"False", "maybe", "True"} << int(MapMode::ColourHeight);
    // What was restored before the gap counts: gray stays chosen, and the True after the missing
    // key is not taken.
    QTest::newRow("gray then missing")
        << QStringList{"True", "-", "True"} << int(MapMode::GrayHeight);
    // Three False values would leave no option chosen; the default has to survive them.
    QTest::newRow("all false keeps a choice")
        << QStringList{"False", "False", "False"} << int(MapMode::ColourHeight);
}

void ShellTest::storedColouringIsRestoredUpToTheFirstBadValue() {
    QFETCH(QStringList, stored);
    QFETCH(int, mode);
    TestFolder folder;
    const QString keys[] = {SettingsStore::kMapHeight, SettingsStore::kMapHeight2,
                            SettingsStore::kMapTexture};
    for (int i = 0; i < 3; ++i)
        if (stored[i] != "-")
            Store(folder, keys[i], stored[i]);
    Editor ed(folder);
    QCOMPARE(int(ed.window().mapMode()), mode);
    MapDialog* m = ed.window().mapDialog();
    // Each isChecked counts as 0 or 1, so a sum of 1 means exactly one option is chosen, whatever
    // the stored values said.
    QCOMPARE(int(m->optionHeight()->isChecked()) + int(m->optionHeight2()->isChecked()) +
                 int(m->optionTexture()->isChecked()),
             1);
    // the restored mode colours the next map
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    // The canvas runs against the map's axes: the largest x is at the left and the largest y at
    // the top. This map covers 0 to 7 both ways, so pixel (2, 3) shows cell (7 - 2, 7 - 3) = (5,
    // 4).
    QCOMPARE(ed.canvasPixel(QPoint(2, 3)), ExpectedColour(ed.window(), 5, 4));
}

void ShellTest::saveWritesTheMapAndRemembersTheFolder() {
    TestFolder folder;
    const CellGrid map = PatternMap(-64, -64, 24, 16);
    {
        // The inner block destroys this editor before the second one is built, so the second start
        // depends on what was stored and not on a window still alive.
        Editor ed(folder);
        ed.drop({folder.writeMap("in.txt", map)});
        // The folder has to exist before the save: a path through a missing folder is refused, as
        // the table of failures below shows.
        QDir(folder.root()).mkdir("out");
        ed.click("Command_Save");
        SaveDialog* dialog = ed.window().saveDialog();
        QVERIFY(dialog->isVisible());
        dialog->pathBox()->setText(folder.path("out/saved.txt"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(ed.boxes.shown.empty());
        QVERIFY(!dialog->isVisible());
        const FileTextResult back = ReadFileText(folder.path("out/saved.txt").toStdString());
        QVERIFY(back.ok);
        // The saved text goes back through the reader and the grids are compared, so the case
        // checks the contents and not the layout of the text.
        const ElevdumpReadResult read = ReadElevdump(back.text);
        QVERIFY(read.grid.has_value());
        QVERIFY(*read.grid == *ed.window().map());
        // Only the folder is remembered, with its closing slash. The typed name saved.txt is
        // dropped, and the next start puts x_elevdump.txt behind the folder again.
        QCOMPARE(Stored(folder, "Save_path"), folder.path("out") + "/");
    }
    // the next start offers the same folder
    Editor again(folder);
    QCOMPARE(again.window().saveDialog()->pathBox()->text(),
             folder.path("out") + "/x_elevdump.txt");
}

void ShellTest::saveFailuresAreReportedAndNothingIsStored_data() {
    QTest::addColumn<QString>("path"); // relative to the test folder unless it starts with '/'
    QTest::addColumn<QString>("message");
    // This path and the next name no folder, one having no slash and the other nothing before it.
    // Both must give the number 0, while a folder that is named but missing gives 76.
    QTest::newRow("bare file name") << "x_elevdump.txt"
                                    << "Can't save file\r\nWrong Path\r\n0";
    QTest::newRow("root only") << "/x_elevdump.txt"
                               << "Can't save file\r\nWrong Path\r\n0";
    QTest::newRow("missing folder") << "@/nowhere/x.txt"
                                    << "Can't save file\r\nWrong Path\r\n76";
}

void ShellTest::saveFailuresAreReportedAndNothingIsStored() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    TestFolder folder;
    // An earlier folder is stored so that the last check can tell "left alone" from "overwritten";
    // the dialog must offer it too.
    Store(folder, "Save_path", "/earlier/");
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(0, 0, 8, 8))});
    ed.click("Command_Save");
    SaveDialog* dialog = ed.window().saveDialog();
    QCOMPARE(dialog->pathBox()->text(), QString("/earlier/x_elevdump.txt"));
    // Only a leading @ is replaced: "@/nowhere/x.txt" becomes the test folder's root followed by
    // "/nowhere/x.txt". The other rows are typed into the box exactly as they stand.
    dialog->pathBox()->setText(path.startsWith('@') ? folder.root() + path.mid(1) : path);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // QCOMPARE leaves the function when it fails, so the count has to be checked before shown[0]
    // is read; with no box there would be no such element.
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[0].text, message);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Stored(folder, "Save_path"), QString("/earlier/"));
}

namespace {

// Opens the test folder to other users and gives a folder in it to the user nobody, so that
// a save made as nobody (UnprivilegedFileAccess) is refused by the permissions of the files
// alone. Returns the folder's path.
QString FolderForNobody(const TestFolder& folder, const QString& name) {
    QDir(folder.root()).mkdir(name);
    const QString path = folder.path(name);
    ::chmod(QFile::encodeName(folder.root()).constData(), 0755);
    // Giving a folder to another user needs root. In a run without root the owner stays as it is,
    // and the cases ask permissionsBind whether the refusal can be tested at all.
    if (::geteuid() == 0)
        ::chown(QFile::encodeName(path).constData(), testing::kNobodyId, testing::kNobodyId);
    return path;
}

// Must name the same file that QSettings picks in Store and Stored. For INI files in user scope
// that is organisation/application.ini under the settings folder, and the same name serves as
// both, hence its appearing twice.
QString SettingsFile(const TestFolder& folder) {
    return folder.path("settings/") + SettingsStore::kApplication + "/" +
           SettingsStore::kApplication + ".ini";
}

// Opens the dialog, replaces the offered path and presses Save, without judging the outcome.
// Callers look at ed.boxes.shown afterwards, and must clear it after an expected failure, or the
// old box would count against the next save.
void SaveTo(Editor& ed, const QString& path) {
    ed.click("Command_Save");
    SaveDialog* dialog = ed.window().saveDialog();
    dialog->pathBox()->setText(path);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
}

} // namespace

// The folder allows the rename that replaces the file, but the file itself is read-only.
void ShellTest::saveOfAWriteProtectedFileIsRefusedAndKeepsIt() {
    TestFolder folder;
    Store(folder, "Save_path", "/earlier/");
    const QString out = FolderForNobody(folder, "out");
    const QString target = out + "/kept.txt";
    QFile::copy(folder.writeMap("old.txt", PatternMap(0, 0, 8, 8)), target);
    // Readable by everyone and writable by no one, so a refusal comes from the missing write
    // permission and not from a file that cannot be reached.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The lambda closes its file before the save starts, so no open handle is left on the target
    // while the editor works on it.
    const QByteArray before = [&] {
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(-64, -64, 16, 16))});
    {
        // Everything that needs normal rights, such as making the files and loading the map, is
        // done before this object exists. QSKIP returns from the function, and the destructor
        // still runs then.
        testing::UnprivilegedFileAccess nobody;
        if (!nobody.permissionsBind())
            QSKIP("cannot reach files as an unprivileged user here");
        SaveTo(ed, target);
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    // The middle line, which reads "Wrong Path" for bad paths, is empty for a system error, and
    // the last line carries errno. On Linux EACCES is 13, so the text ends in 13.
    QCOMPARE(ed.boxes.shown[0].text, QString("Can't save file\r\n\r\n%1").arg(EACCES));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Hidden files are listed as well, so a temporary file left behind by the refused save would
    // show up here.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.txt"}));
    QCOMPARE(Stored(folder, "Save_path"), QString("/earlier/"));
}

void ShellTest::saveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink() {
    TestFolder folder;
    QDir(folder.root()).mkdir("links");
    QDir(folder.root()).mkdir("maps");
    // The link text is relative and is resolved from the folder links, not from the working
    // directory. Its target does not exist yet, so the save has to create maps/real.txt through a
    // dangling link.
    QVERIFY(QFile::link("../maps/real.txt", folder.path("links/map.txt")));
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(-64, -64, 16, 16))});
    SaveTo(ed, folder.path("links/map.txt"));
    QVERIFY(ed.boxes.shown.empty());
    // A save that renamed its new file over the link would leave an ordinary file here, and
    // symLinkTarget would then be empty.
    QCOMPARE(QFileInfo(folder.path("links/map.txt")).symLinkTarget(),
             QFileInfo(folder.path("maps/real.txt")).absoluteFilePath());
    const FileTextResult back = ReadFileText(folder.path("maps/real.txt").toStdString());
    QVERIFY(back.ok);
    const ElevdumpReadResult read = ReadElevdump(back.text);
    QVERIFY(read.grid.has_value());
    QVERIFY(*read.grid == *ed.window().map());
    // The System filter also lists links whose target is missing, and Hidden shows leftover
    // temporary files, so the list is the whole content of the folder apart from subfolders.
    QCOMPARE(QDir(folder.path("links")).entryList(QDir::System | QDir::Files | QDir::Hidden),
             QStringList({"map.txt"}));
    // the folder remembered is the one typed
    QCOMPARE(Stored(folder, "Save_path"), folder.path("links") + "/");
}

// A settings file with a broken section line: good saves stay good and rewrite it sound; a
// save whose own settings write fails still reports that failure.
void ShellTest::damagedSettingsFileFailsOnlySavesWhoseOwnSettingsWriteFails() {
    TestFolder folder;
    // Creates the settings folder and file; without them the open below would have no folder to
    // write into. The value itself is lost when the file is truncated.
    Store(folder, "Map_Height_Value", "True");
    QFile damaged(SettingsFile(folder));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("[Settings\n");
    damaged.close();
    const QString out = FolderForNobody(folder, "out");
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(-64, -64, 16, 16))});

    {
        // The map is written, but nobody may not write the settings.
        testing::UnprivilegedFileAccess nobody;
        // Unlike the neighbouring cases this does not skip when permissions do not bind, because
        // the saves further down can be tested without the refused one.
        if (nobody.permissionsBind()) {
            SaveTo(ed, out + "/first.txt");
            QCOMPARE(ed.boxes.shown.size(), size_t(1));
            QCOMPARE(ed.boxes.shown[0].text, QString("Can't save file\r\n\r\n%1").arg(EACCES));
            // The map is written before the settings, so a save reported as failed can still leave
            // a complete file behind.
            QVERIFY(QFile::exists(out + "/first.txt"));
            ed.boxes.shown.clear();
        }
    }
    // Two saves in a row: the first meets the damaged file, the second the file which the first
    // has rewritten.
    for (const char* name : {"second.txt", "third.txt"}) {
        SaveTo(ed, out + "/" + name);
        QVERIFY2(ed.boxes.shown.empty(), name);
        QVERIFY(QFile::exists(out + "/" + name));
        QCOMPARE(Stored(folder, "Save_path"), out + "/");
    }
    // Opened by path so that status speaks for this very file. A section line still lacking its
    // bracket would give FormatError here.
    QSettings reread(SettingsFile(folder), QSettings::IniFormat);
    QCOMPARE(reread.status(), QSettings::NoError);
    QCOMPARE(reread.value("Settings/Save_path").toString(), out + "/");
}

// A sound settings file that one save may not write: that save reports it, and the saves
// after it, which may write again, are good and store their folder.
void ShellTest::aRefusedSettingsWriteFailsOnlyItsOwnSave() {
    TestFolder folder;
    // Makes the settings file sound, and doubles as the value that must still be there once the
    // refused and the good writes are over.
    Store(folder, "Map_Height_Value", "True");
    const QString out = FolderForNobody(folder, "out");
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(-64, -64, 16, 16))});
    {
        testing::UnprivilegedFileAccess nobody;
        if (!nobody.permissionsBind())
            QSKIP("cannot reach files as an unprivileged user here");
        SaveTo(ed, out + "/first.txt");
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].text, QString("Can't save file\r\n\r\n%1").arg(EACCES));
    ed.boxes.shown.clear();
    // QSettings::status keeps the first error it met, so a store that judged each save by that
    // alone would go on failing here after the cause had gone.
    for (const char* name : {"second.txt", "third.txt"}) {
        SaveTo(ed, out + "/" + name);
        QVERIFY2(ed.boxes.shown.empty(), name);
        QVERIFY(QFile::exists(out + "/" + name));
    }
    QCOMPARE(Stored(folder, "Save_path"), out + "/");
    QCOMPARE(Stored(folder, "Map_Height_Value"), QString("True"));
}

// The grid's flag goes into the window's one settings store: a write of it that is refused
// does not count against the save after it, and what it stores the window's store reads.
void ShellTest::aRefusedGridWriteFailsNoSave() {
    TestFolder folder;
    Store(folder, "Map_Height_Value", "True");
    const QString out = FolderForNobody(folder, "out");
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(-64, -64, 16, 16))});
    {
        testing::UnprivilegedFileAccess nobody;
        if (!nobody.permissionsBind())
            QSKIP("cannot reach files as an unprivileged user here");
        ed.window().conveniences()->setGridShown(true);
    }
    // The refused write costs only the stored value; the grid itself is switched on all the same.
    QVERIFY(ed.window().conveniences()->gridShown());
    SaveTo(ed, out + "/first.txt");
    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(Stored(folder, "Save_path"), out + "/");
    // The flag is already true in the window, so it goes off and on again to give the store a
    // change to write, this time with normal rights.
    ed.window().conveniences()->setGridShown(false);
    ed.window().conveniences()->setGridShown(true);
    // The value is read twice on purpose: through the window's own store, and through a separate
    // QSettings object.
    QCOMPARE(ed.window().settings().value(EditorConveniences::kShowGrid), QString("True"));
    QCOMPARE(Stored(folder, EditorConveniences::kShowGrid), QString("True"));
}

void ShellTest::saveDialogIsModelessAndHiddenNotDestroyed() {
    TestFolder folder;
    Editor ed(folder);
    SaveDialog* dialog = ed.window().saveDialog();
    QCOMPARE(dialog->windowTitle(), QString(" Save"));
    QVERIFY(!dialog->isModal());
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QTest::keyClick(&ed.window(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialog->isVisible());
    // A path typed by hand survives closing and reopening only if the dialog is hidden. One built
    // anew would offer the default path again.
    dialog->pathBox()->setText("/typed/by/hand.txt");
    dialog->close();
    QVERIFY(!dialog->isVisible());
    ed.click("Command_Save");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pathBox()->text(), QString("/typed/by/hand.txt"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->saveButton()->isEnabled()); // no map yet
    QVERIFY(!dialog->saveFragmentButton()->isEnabled());
}

// A text that does not fit in the free memory (the copied block's fragment text, which is made
// whole): the save fails with the number of that failure, nothing is written or stored, and
// the map is still there to be saved later. The map's own text is made a piece
// at a time and needs no such room (next case).
void ShellTest::saveShortOfMemoryIsReportedAndKeepsTheMap() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Store(folder, "Save_path", "/earlier/");
    Editor ed(folder);
    // Hands the grid to the window directly, without a file. It covers -1024 to 1023 both ways,
    // 2048 * 2048 = 4194304 cells.
    ed.window().showNewMap(PatternMap(-1024, -1024, 2048, 2048), "big.txt");
    const CellGrid before = *ed.window().map();
    SaveDialog* dialog = ed.window().saveDialog();
    dialog->pathBox()->setText(folder.path("big-out.txt"));
    // Selecting and copying need memory of their own and must succeed, so they come before the
    // cap. Boxes shown up to that point are cleared, which leaves the count below to the save
    // alone.
    ed.click("Command_SelALL");
    ed.click("Command2");
    ed.click("Command_Save");
    ed.boxes.shown.clear();
    {
        // 4 << 20 is 4194304 bytes, one for each copied cell, which is too little for the
        // fragment's text.
        AddressSpaceCap cap(uint64_t(4) << 20);
        dialog->saveFragmentButton()->click();
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[0].text, QString("Can't save file\r\n\r\n%1").arg(ENOMEM));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!QFile::exists(folder.path("big-out.txt")));
    QCOMPARE(Stored(folder, "Save_path"), QString("/earlier/"));
    // Compared with a copy taken before the failure, to show that running out of memory left the
    // map's cells unchanged.
    QVERIFY(*ed.window().map() == before);
}

void ShellTest::saveOfABigMapNeedsNoRoomForItsWholeText() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Editor ed(folder);
    ed.window().showNewMap(PatternMap(-1024, -1024, 2048, 2048), "big.txt"); // 20 MB of text
    SaveDialog* dialog = ed.window().saveDialog();
    dialog->pathBox()->setText(folder.path("big-out.txt"));
    ed.click("Command_Save");
    {
        // 8 MiB is well under the 20 MB of text, so the save can succeed only if it never holds
        // the whole text at once.
        AddressSpaceCap cap(uint64_t(8) << 20);
        dialog->saveButton()->click();
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(0));
    QFile saved(folder.path("big-out.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The expected text is built whole, which is possible only because the cap ended with the
    // block above.
    QVERIFY(saved.readAll() == QByteArray::fromStdString(WriteElevdump(*ed.window().map())));
}

void ShellTest::exitAnsweredNoKeepsEverything() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    ed.click("Command_Save");
    // Answers are queued before the question comes up, because close does not return until the box
    // has been answered.
    ed.boxes.answers = {QMessageBox::No};
    QVERIFY(!ed.window().close());
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    // This refers to an entry inside the list of shown boxes. Use it only before the next
    // question, since adding an entry may move the others.
    const auto& box = ed.boxes.shown[0];
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(box.text, QString("Exit?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QVERIFY(ed.window().isVisible());
    QVERIFY(ed.window().saveDialog()->isVisible());
    QVERIFY(!ed.window().exitConfirmed());
    // Ctrl+Q asks the same question
    ed.boxes.answers = {QMessageBox::No};
    QTest::keyClick(&ed.window(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(ed.boxes.shown.size(), size_t(2));
    QVERIFY(ed.window().isVisible());
}

namespace {

// Notes the name of every watched window that receives a close event, in order.
class CloseRecorder : public QObject {
  public:
    QStringList closed;
    // Returning false passes the event on to the window. Returning true would swallow it, and the
    // dialogs would not close.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            closed << watched->objectName();
        return false;
    }
};

} // namespace

void ShellTest::exitAnsweredYesCloses() {
    TestFolder folder;
    Editor ed(folder);
    // Only the Save dialog is opened. The other two stay hidden, yet they are expected to receive
    // their close events as well.
    ed.click("Command_Save");
    CloseRecorder recorder;
    // The casts give the list a single element type; three different dialog pointers would not
    // deduce to one.
    for (QWidget* w : {static_cast<QWidget*>(ed.window().saveDialog()),
                       static_cast<QWidget*>(ed.window().sizeDialog()),
                       static_cast<QWidget*>(ed.window().mapDialog())})
        w->installEventFilter(&recorder);
    ed.boxes.answers = {QMessageBox::Yes};
    QVERIFY(ed.window().close());
    QVERIFY(ed.window().exitConfirmed());
    QVERIFY(!ed.window().isVisible());
    QVERIFY(!ed.window().saveDialog()->isVisible());
    // the main window closes after its dialogs, which close in this order
    QCOMPARE(recorder.closed, QStringList({"Form_Save", "Form_Size", "Form_Map"}));
}

void ShellTest::mapDialogApplyRecoloursAndStores() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 64, 64))});
    ed.click("Command5");
    ed.click("Command5");
    // Taken after two zoom steps, 1 to 2 to 4, so the later comparison shows that Apply recolours
    // the map without moving or rescaling it.
    const QRect placed = ed.window().canvas()->geometry();
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    QVERIFY(m->isVisible());
    QCOMPARE(m->windowTitle(), QString("Map"));
    QCOMPARE(m->size(), QSize(285, 213));
    m->optionHeight()->setChecked(true);
    m->zeroScroll()->setValue(-327);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QVERIFY(m->isVisible());
    // The scroll bar counts in hundreds of height units: -327 * 100 = -32700.
    QCOMPARE(ed.window().zeroLevel(), -32700);
    QCOMPARE(ed.window().mapMode(), MapMode::GrayHeight);
    QCOMPARE(ed.window().canvas()->geometry(), placed);
    QCOMPARE(ed.window().zoomFactor(), 4);
    // At zoom 4, pixel (43, 80) lies in column 10, row 20. The map covers -64 to -1, and counting
    // down from -1 gives cell (-11, -21).
    QCOMPARE(ed.canvasPixel(QPoint(4 * 10 + 3, 4 * 20)), ExpectedColour(ed.window(), -11, -21));
    // Apply writes all three flags, the False ones included, so a later start finds a complete set
    // to restore.
    QCOMPARE(Stored(folder, "Map_Height_Value"), QString("True"));
    QCOMPARE(Stored(folder, "Map_Height2_Value"), QString("False"));
    QCOMPARE(Stored(folder, "Map_Texture_Value"), QString("False"));
}

void ShellTest::mapDialogCancelAndOk() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    auto* ok = m->findChild<QPushButton*>("Command_OK");
    auto* cancel = m->findChild<QPushButton*>("Command_Cancel");
    // an unapplied option governs the mode at once; Cancel puts the old one back
    m->optionTexture()->setChecked(true);
    // The level is changed along with the option, because Cancel has to put back both, and the
    // text box that shows the level too.
    m->zeroScroll()->setValue(12);
    QCOMPARE(ed.window().mapMode(), MapMode::Texture);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!m->isVisible());
    QVERIFY(m->optionHeight2()->isChecked());
    QCOMPARE(m->zeroScroll()->value(), 0);
    QCOMPARE(m->findChild<QLineEdit*>("Text_Zeropoint")->text(), QString("0"));
    QCOMPARE(Stored(folder, "Map_Texture_Value"), QString());
    // OK with nothing changed does not apply (nothing is stored)
    ed.click("Command_Map");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!m->isVisible());
    QCOMPARE(Stored(folder, "Map_Height2_Value"), QString());
    // OK after a change applies it
    ed.click("Command_Map");
    m->optionTexture()->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(Stored(folder, "Map_Texture_Value"), QString("True"));
    // The map covers 0 to 15, so pixel (1, 1) shows cell (14, 14).
    QCOMPARE(ed.canvasPixel(QPoint(1, 1)), ExpectedColour(ed.window(), 14, 14));
    // closing by the frame is Cancel
    ed.click("Command_Map");
    m->optionHeight()->setChecked(true);
    m->close();
    // Texture is the state to return to now, because the OK above applied it; the default
    // colouring no longer is.
    QVERIFY(m->optionTexture()->isChecked());
    // opening again while shown takes the unapplied option as the remembered state
    ed.click("Command_Map");
    m->optionHeight()->setChecked(true);
    ed.click("Command_Map");
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(m->optionHeight()->isChecked());
}

void ShellTest::mapDialogZeroLevelControls() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    ed.click("Command_Map");
    MapDialog* m = ed.window().mapDialog();
    auto* text = m->findChild<QLineEdit*>("Text_Zeropoint");
    QCOMPARE(text->toolTip(), QString(" Zero level"));
    QVERIFY(text->isReadOnly());
    QScrollBar* bar = m->zeroScroll();
    QCOMPARE(bar->minimum(), -327);
    QCOMPARE(bar->maximum(), 327);
    // One page step moves the bar from 0 to 1, so the page step is a single unit, or 100 in
    // height.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(bar->value(), 1);
    bar->setValue(327);
    QCOMPARE(text->text(), QString("327"));
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QCOMPARE(ed.window().zeroLevel(), 32700);
    // This button resets the bar and its text only; the level applied just before stays in force.
    QTest::mouseClick(m->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(text->text(), QString("0"));
    QCOMPARE(ed.window().zeroLevel(), 32700); // only Apply or OK change it
}

// Supplies main with a QApplication, which the widgets need. The moc file is included because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ShellTest)
#include "test_shell.moc"
