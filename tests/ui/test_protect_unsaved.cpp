// The "Protect unsaved work" preference: off (the default) nothing asks and the caption is as
// it always was; on, the caption marks unsaved changes, Exit, a dropped map and an imported
// heightmap ask Save / Discard / Cancel over them, and the Save dialog proposes the map's own
// file and asks before it writes over another one. A dropped or imported map whose question
// is answered Save waits for the save: shown once the old map is saved, given up when the
// save is cancelled or fails.

#include "formats/dropped_file.h"
#include "formats/fragment_writer.h"
#include "support/editor_harness.h"
#include "ui/heightmap_import_window.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/preferences_window.h"
#include "ui/save_dialog.h"
#include "ui/settings_store.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

constexpr int32_t kW = 16, kH = 12;
const QString kSep = QStringLiteral("    ");

void SetProtect(Editor& ed, bool on) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_Comma, Qt::ControlModifier);
    PreferencesWindow* p = ed.window().preferences();
    QTRY_VERIFY(p->isVisible());
    QCOMPARE(p->protectBox()->text(), QString("Protect unsaved work"));
    if (p->protectBox()->isChecked() != on)
        p->protectBox()->click();
    QTest::mouseClick(p->findChild<QPushButton*>("Pref_OK"), Qt::LeftButton);
    QVERIFY(!p->isVisible());
}

// A change of the map: everything copied and pasted back where it was.
void ChangeMap(Editor& ed) {
    ed.click("Command_SelALL");
    ed.click("Command2");
    ed.click("Command7");
    QVERIFY(ed.window().session().unsavedChanges());
}

QString Caption(const char* file) {
    return kEditorTitle + kSep + QString::fromLatin1(file);
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The ways a map is given up while it has unsaved changes.
enum class GiveUp { Exit, DropMap, Import };

void Do(Editor& ed, GiveUp how, const QString& otherMap) {
    switch (how) {
    case GiveUp::Exit:
        ed.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
        QTest::keyClick(&ed.window(), Qt::Key_Q, Qt::ControlModifier);
        break;
    case GiveUp::DropMap:
        ed.drop({otherMap});
        break;
    case GiveUp::Import:
        ed.window().heightmapImport()->imported(PatternMap(0, 0, 5, 5), "pic.png");
        break;
    }
}

} // namespace

class ProtectUnsavedTest : public QObject {
    Q_OBJECT
  private slots:
    void offNothingAsksAndTheCaptionStays();
    void theCaptionMarksChangesUntilSaved();
    void givingUpChangesAsks_data();
    void givingUpChangesAsks();
    void nothingAsksWithoutChangesOrForAFragment();
    void saveProposesTheMapAndAsksBeforeAnotherFile();
    void theChoiceIsRemembered();
    void anImportNotTakenSaysSo();
    void aMapAnsweredSaveWaitsForTheSave_data();
    void aMapAnsweredSaveWaitsForTheSave();
    void filesDroppedAfterAWaitingMapWaitToo();
};

namespace {

// How the Save dialog that the Save answer opened is left.
enum class SaveEnd { Cancelled, Failed, Saved };

// Imports a 5 x 4 raw heightmap through the window, as the user does.
void ImportFiveByFour(Editor& ed, const TestFolder& folder) {
    HeightmapImportWindow* in = ed.window().heightmapImport();
    in->showForImport();
    in->heightsBox()->setText(folder.write("h.r16", QByteArray(5 * 4 * 2, '\0')));
    in->sizeBox()->setText(QStringLiteral("5x4"));
    QVERIFY(in->startImport());
    QTRY_VERIFY(!in->running());
}

CellGrid MapOfFile(const QString& path) {
    DroppedFile read = ReadDroppedFile(QFile::encodeName(path).toStdString());
    return read.map ? std::move(*read.map) : CellGrid();
}

} // namespace

void ProtectUnsavedTest::aMapAnsweredSaveWaitsForTheSave_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("end");
    const std::pair<const char*, GiveUp> hows[] = {{"drop", GiveUp::DropMap},
                                                   {"import", GiveUp::Import}};
    const std::pair<const char*, SaveEnd> ends[] = {{"save cancelled", SaveEnd::Cancelled},
                                                    {"save failed", SaveEnd::Failed},
                                                    {"saved", SaveEnd::Saved}};
    for (const auto& [hname, how] : hows)
        for (const auto& [ename, end] : ends)
            QTest::addRow("%s, %s", hname, ename) << int(how) << int(end);
}

// The question answered Save opens the Save dialog with the map as it was. A save that
// succeeds holds the old map, and the new map is shown after it; a cancelled or failed save
// leaves the map and its changes, and the new map is not shown by a later save either.
void ProtectUnsavedTest::aMapAnsweredSaveWaitsForTheSave() {
    QFETCH(int, how);
    QFETCH(int, end);
    TestFolder folder;
    Editor ed(folder);
    SetProtect(ed, true);
    const QString old = folder.writeMap("m.txt", PatternMap(0, 0, kW, kH));
    const QString other = folder.writeMap("n.txt", PatternMap(0, 0, 5, 5));
    ed.drop({old});
    ChangeMap(ed);
    const CellGrid changed = *ed.window().map();
    ed.boxes.answers = {QMessageBox::Save};
    if (GiveUp(how) == GiveUp::Import)
        ImportFiveByFour(ed, folder);
    else
        ed.drop({other});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    SaveDialog* save = ed.window().saveDialog();
    QVERIFY(save->isVisible());
    QCOMPARE(*ed.window().map(), changed); // nothing is shown before the save
    const QString saved = folder.path("saved.txt");
    switch (SaveEnd(end)) {
    case SaveEnd::Cancelled:
        save->findChild<QPushButton*>("Command1")->click();
        break;
    case SaveEnd::Failed:
        save->pathBox()->setText(folder.path("missing/saved.txt"));
        save->saveButton()->click();
        QCOMPARE(ed.boxes.shown.size(), size_t(2));
        QCOMPARE(ed.boxes.shown[1].text, QString("Can't save file\r\nWrong Path\r\n76"));
        break;
    case SaveEnd::Saved:
        save->pathBox()->setText(saved);
        save->saveButton()->click();
        break;
    }
    QVERIFY(!save->isVisible());
    if (SaveEnd(end) == SaveEnd::Saved) {
        QCOMPARE(MapOfFile(saved), MapOfFile(old));
        QCOMPARE(ed.window().map()->width(), 5);
        QCOMPARE(ed.window().map()->height(), GiveUp(how) == GiveUp::Import ? 4 : 5);
        QVERIFY(!ed.window().windowTitle().startsWith("*"));
        if (GiveUp(how) == GiveUp::DropMap)
            QCOMPARE(ed.window().windowTitle(), Caption("n.txt"));
        return;
    }
    QCOMPARE(*ed.window().map(), changed);
    QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
    // the map that waited is gone: a later save shows nothing new
    ed.click("Command_Save");
    QTRY_VERIFY(save->isVisible());
    save->pathBox()->setText(saved);
    save->saveButton()->click();
    QCOMPARE(*ed.window().map(), changed);
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
}

// The files dropped after a map that waits for the save are read after it is shown, in their
// order: a fragment among them floats over the new map, not the old one; a cancelled save
// drops them too.
void ProtectUnsavedTest::filesDroppedAfterAWaitingMapWaitToo() {
    for (const bool saved : {false, true}) {
        TestFolder folder;
        Editor ed(folder);
        SetProtect(ed, true);
        const QString other = folder.writeMap("n.txt", PatternMap(0, 0, 24, 20));
        const QString fragment = folder.write(
            "f.txt", QByteArray::fromStdString(WriteFragment(PatternMap(0, 0, 3, 2))));
        ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
        ChangeMap(ed);
        const CellGrid changed = *ed.window().map();
        ed.boxes.answers = {QMessageBox::Save};
        ed.drop({other, fragment});
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
        QVERIFY(!ed.window().pasteLayer().floating());
        SaveDialog* save = ed.window().saveDialog();
        if (saved) {
            save->pathBox()->setText(folder.path("saved.txt"));
            save->saveButton()->click();
            QCOMPARE(ed.window().map()->width(), 24);
            QVERIFY(ed.window().pasteLayer().floating());
            QCOMPARE(ed.window().windowTitle(),
                     Caption("n.txt") + kSep + QStringLiteral("f.txt"));
        } else {
            save->findChild<QPushButton*>("Command1")->click();
            QCOMPARE(*ed.window().map(), changed);
            QVERIFY(!ed.window().pasteLayer().floating());
        }
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
    }
}

// An import over unsaved changes whose question is answered Cancel leaves the map, and its
// window does not claim the import; Discard takes it.
void ProtectUnsavedTest::anImportNotTakenSaysSo() {
    TestFolder folder;
    Editor ed(folder);
    SetProtect(ed, true);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    ChangeMap(ed);
    const CellGrid changed = *ed.window().map();
    const QString heights = folder.write("h.r16", QByteArray(5 * 4 * 2, '\0'));
    HeightmapImportWindow* in = ed.window().heightmapImport();
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
        in->showForImport();
        in->heightsBox()->setText(heights);
        in->sizeBox()->setText(QStringLiteral("5x4"));
        ed.boxes.shown.clear();
        ed.boxes.answers = {answer};
        QVERIFY(in->startImport());
        QTRY_COMPARE(ed.boxes.shown.size(), size_t(1));
        QTRY_VERIFY(!in->running());
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(*ed.window().map(), changed);
            QCOMPARE(in->statusLabel()->text(),
                     QStringLiteral("Not imported: the map and its changes were kept."));
        } else {
            QCOMPARE(ed.window().map()->width(), 5);
            QCOMPARE(in->statusLabel()->text(), QStringLiteral("Imported 5 x 4 cells."));
        }
    }
}

void ProtectUnsavedTest::offNothingAsksAndTheCaptionStays() {
    TestFolder folder;
    Editor ed(folder);
    QVERIFY(!ed.window().preferences()->protectBox()->isChecked());
    const QString other = folder.writeMap("n.txt", PatternMap(0, 0, 5, 5));
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    ChangeMap(ed);
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
    ed.drop({other});
    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(ed.window().map()->width(), 5);
    ChangeMap(ed);
    ed.boxes.answers = {QMessageBox::No};
    QVERIFY(!ed.window().close());
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].text, QString("Exit?"));
}

void ProtectUnsavedTest::theCaptionMarksChangesUntilSaved() {
    TestFolder folder;
    Editor ed(folder);
    SetProtect(ed, true);
    const QString path = folder.writeMap("m.txt", PatternMap(0, 0, kW, kH));
    ed.drop({path});
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
    ChangeMap(ed);
    QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
    SetProtect(ed, false); // off: the mark goes, the changes stay
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
    SetProtect(ed, true);
    QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
    // Save: the dialog proposes the map's own file and writes it without asking
    ed.click("Command_Save");
    SaveDialog* save = ed.window().saveDialog();
    QTRY_VERIFY(save->isVisible());
    QCOMPARE(save->pathBox()->text(), path);
    save->saveButton()->click();
    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
    ed.click("Command_Undo"); // back to the map as read: not the map as saved
    QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
    // Redo puts the map back as saved, and so does an undo of a later change: no mark then.
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
    ChangeMap(ed);
    QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
    ed.click("Command_Undo");
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
}

void ProtectUnsavedTest::givingUpChangesAsks_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("answer");
    const std::pair<const char*, GiveUp> hows[] = {
        {"exit", GiveUp::Exit}, {"drop", GiveUp::DropMap}, {"import", GiveUp::Import}};
    const std::pair<const char*, QMessageBox::StandardButton> answers[] = {
        {"save", QMessageBox::Save},
        {"discard", QMessageBox::Discard},
        {"cancel", QMessageBox::Cancel}};
    for (const auto& [hname, how] : hows)
        for (const auto& [aname, answer] : answers)
            QTest::addRow("%s %s", hname, aname) << int(how) << int(answer);
}

void ProtectUnsavedTest::givingUpChangesAsks() {
    QFETCH(int, how);
    QFETCH(int, answer);
    TestFolder folder;
    Editor ed(folder);
    SetProtect(ed, true);
    const QString other = folder.writeMap("n.txt", PatternMap(0, 0, 5, 5));
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    ChangeMap(ed);
    const CellGrid changed = *ed.window().map();
    ed.boxes.answers = {QMessageBox::StandardButton(answer)};
    Do(ed, GiveUp(how), other);
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    const RecordingMessageBoxes::Box& box = ed.boxes.shown[0];
    QCOMPARE(box.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QVERIFY(box.text.contains("not saved"));
    const bool goesOn = answer == QMessageBox::Discard;
    QCOMPARE(ed.window().saveDialog()->isVisible(), answer == QMessageBox::Save);
    if (GiveUp(how) == GiveUp::Exit) {
        QCOMPARE(ed.window().exitConfirmed(), goesOn);
        return;
    }
    if (goesOn) {
        QCOMPARE(ed.window().map()->width(), 5);
        QVERIFY(!ed.window().windowTitle().startsWith("*"));
    } else {
        QCOMPARE(*ed.window().map(), changed);
        QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
    }
}

void ProtectUnsavedTest::nothingAsksWithoutChangesOrForAFragment() {
    TestFolder folder;
    Editor ed(folder);
    SetProtect(ed, true);
    const QString other = folder.writeMap("n.txt", PatternMap(0, 0, 5, 5));
    const QString fragment =
        folder.write("f.txt", QByteArray::fromStdString(WriteFragment(PatternMap(0, 0, 3, 2))));
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    ed.drop({other}); // nothing unsaved
    QCOMPARE(ed.window().map()->width(), 5);
    ChangeMap(ed);
    ed.drop({fragment}); // a fragment floats over the map and replaces nothing
    QVERIFY(ed.window().pasteLayer().floating());
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(ed.window().windowTitle().startsWith("* "));
}

void ProtectUnsavedTest::saveProposesTheMapAndAsksBeforeAnotherFile() {
    TestFolder folder;
    Editor ed(folder);
    SetProtect(ed, true);
    const QString path = folder.writeMap("m.txt", PatternMap(0, 0, kW, kH));
    const QString other = folder.write("other.txt", "keep me");
    ed.drop({path});
    ChangeMap(ed);
    ed.click("Command2"); // a copied block, for Save copied as fragment
    ed.click("Command_Save");
    SaveDialog* save = ed.window().saveDialog();
    QTRY_VERIFY(save->isVisible());
    QCOMPARE(save->pathBox()->text(), path);
    QVERIFY(save->saveFragmentButton()->isEnabled());
    for (QPushButton* button : {save->saveButton(), save->saveFragmentButton()}) {
        ed.boxes.shown.clear();
        save->pathBox()->setText(other);
        button->click(); // the default answer, No
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
        QCOMPARE(ed.boxes.shown[0].defaultButton, QMessageBox::No);
        QCOMPARE(ed.boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(ed.boxes.shown[0].text.contains(other));
        QCOMPARE(Bytes(other), QByteArray("keep me"));
        QVERIFY(save->isVisible());
    }
    ed.boxes.shown.clear();
    ed.boxes.answers = {QMessageBox::Yes};
    save->saveButton()->click();
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QVERIFY(Bytes(other) != QByteArray("keep me"));
    QCOMPARE(ed.window().windowTitle(), Caption("m.txt"));
    // a new file asks nothing; the saved file is now the map's own
    ed.boxes.shown.clear();
    ChangeMap(ed);
    ed.click("Command_Save");
    QCOMPARE(save->pathBox()->text(), other);
    save->saveButton()->click();
    save->pathBox()->setText(folder.path("new.txt"));
    save->saveButton()->click();
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(QFile::exists(folder.path("new.txt")));
}

void ProtectUnsavedTest::theChoiceIsRemembered() {
    TestFolder folder;
    {
        Editor ed(folder);
        SetProtect(ed, true);
        QCOMPARE(SettingsStore().value(PreferencesWindow::kProtectUnsavedWork), QString("True"));
    }
    {
        Editor ed(folder);
        QVERIFY(ed.window().preferences()->preferences().protectUnsavedWork);
        ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
        ChangeMap(ed);
        QCOMPARE(ed.window().windowTitle(), "* " + Caption("m.txt"));
        SetProtect(ed, false);
    }
    Editor ed(folder);
    QVERIFY(!ed.window().preferences()->preferences().protectUnsavedWork);
}

QTEST_MAIN(ProtectUnsavedTest)
#include "test_protect_unsaved.moc"
