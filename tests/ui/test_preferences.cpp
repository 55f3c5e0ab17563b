// The Preferences window: Ctrl+, opens it at any time; OK stores its values for the next
// start and puts them in force, Cancel forgets what was typed; a stored value that cannot be
// used gives its default.

#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/preferences_window.h"
#include "ui/settings_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <utility>

using namespace elev;
using namespace elev::ui;

namespace {

// Checks that preferences travel from the window's boxes into the settings store and back into a
// newly started editor. The tests reach the window through the main window, set its boxes directly
// and press its buttons by object name. A restart is played by destroying one Editor and building
// another on the same folder, so the order of scopes matters. The data-driven test goes the other
// way: it writes raw texts into the store first and then looks at what the editor makes of them.
PreferencesWindow* Prefs(Editor& ed) {
    return ed.window().preferences();
}

// Finds the button by its object name. An unknown name gives a null pointer, so the names used
// here have to match the window's.
void Click(PreferencesWindow* p, const char* name) {
    QTest::mouseClick(p->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
  private slots:
    void ctrlCommaOpensWithTheDefaults();
    void okStoresForTheNextStartAndCancelForgets();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row.
    void unusableStoredValuesGiveTheDefaults_data();
    void unusableStoredValuesGiveTheDefaults();
};

void PreferencesTest::ctrlCommaOpensWithTheDefaults() {
    TestFolder folder;
    Editor ed(folder);
    ed.window().activateWindow();
    // The shortcut reaches an active window only, so the key must not be sent before this.
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    // The window object exists from the start and is merely hidden, which is why Prefs can be used
    // before it is opened.
    QVERIFY(!Prefs(ed)->isVisible());
    // no map is needed
    QTest::keyClick(&ed.window(), Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(Prefs(ed)->isVisible());
    QCOMPARE(Prefs(ed)->undoLevelsBox()->value(), 1);
    QCOMPARE(Prefs(ed)->undoLevelsBox()->minimum(), 1);
    QCOMPARE(Prefs(ed)->undoLevelsBox()->maximum(), 1000);
    QCOMPARE(Prefs(ed)->undoMemoryBox()->value(), 512);
    QVERIFY(Prefs(ed)->journalBox()->isChecked());
    // A default-built EditorPreferences has to agree with what the boxes show: 1 level, 512 MB and
    // the journal on.
    QCOMPARE(Prefs(ed)->preferences(), EditorPreferences{});
    // the boxes are named by their labels, as a screen reader reads them
    for (const auto& [box, caption] :
         {std::pair<QWidget*, const char*>{Prefs(ed)->undoLevelsBox(), "Undo levels"},
          {Prefs(ed)->undoMemoryBox(), "Undo memory (MB)"}}) {
        // Some label must have the box as its buddy and carry the caption as well. One of the two
        // alone does not count.
        bool labelled = false;
        for (QLabel* l : Prefs(ed)->findChildren<QLabel*>())
            labelled = labelled || (l->buddy() == box && l->text() == QLatin1String(caption));
        QVERIFY2(labelled, caption);
    }
}

void PreferencesTest::okStoresForTheNextStartAndCancelForgets() {
    TestFolder folder;
    {
        // The inner scope ends this editor before the second one starts, as closing the program
        // would.
        Editor ed(folder);
        PreferencesWindow* p = Prefs(ed);
        p->showForEditing();
        p->undoLevelsBox()->setValue(50);
        p->undoMemoryBox()->setValue(64);
        p->journalBox()->setChecked(false);
        EditorPreferences handed;
        // Copies what OK hands over. The copy begins with the defaults, so finding 50, 64 and
        // false in it shows that the callback ran.
        p->applied = [&handed](const EditorPreferences& v) { handed = v; };
        Click(p, "Pref_OK");
        QVERIFY(!p->isVisible());
        const EditorPreferences expected{50, 64, false};
        QCOMPARE(handed, expected);
        QCOMPARE(p->preferences(), expected);
        // Cancel: what was typed is gone when the window opens again
        p->showForEditing();
        p->undoLevelsBox()->setValue(7);
        Click(p, "Pref_Cancel");
        QVERIFY(!p->isVisible());
        QCOMPARE(p->preferences(), expected);
        p->showForEditing();
        // The 7 was typed but cancelled, so reopening has to refill the box from the values in
        // force.
        QCOMPARE(p->undoLevelsBox()->value(), 50);
        p->hide();
    }
    SettingsStore store;
    QCOMPARE(store.value(PreferencesWindow::kUndoLevels), QStringLiteral("50"));
    QCOMPARE(store.value(PreferencesWindow::kUndoMemory), QStringLiteral("64"));
    // The switch is stored as a word, not as 0 or 1.
    QCOMPARE(store.value(PreferencesWindow::kRecoveryJournal), QStringLiteral("False"));
    Editor again(folder);
    const EditorPreferences expected{50, 64, false};
    QCOMPARE(Prefs(again)->preferences(), expected);
    // the save folder keeps its own key, untouched by these
    QVERIFY(store.value(SettingsStore::kSavePath).isEmpty());
}

// Texts for the store and the values the editor should end up with. The three settings fall back
// one by one: "1001" is over the limit of 1000 and gives 1 level, while the memory of 100 beside
// it is kept and the empty journal text gives true.
void PreferencesTest::unusableStoredValuesGiveTheDefaults_data() {
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<int>("expectLevels");
    QTest::addColumn<int>("expectMemory");
    QTest::addColumn<bool>("expectJournal");
    QTest::newRow("good") << "1000"
                          << "1"
                          << "True" << 1000 << 1 << true;
    QTest::newRow("zero levels") << "0"
                                 << "512"
                                 << "False" << 1 << 512 << false;
    QTest::newRow("too many levels") << "1001"
                                     << "100"
                                     << "" << 1 << 100 << true;
    QTest::newRow("words") << "ten"
                           << "lots"
                           << "maybe" << 1 << 512 << true;
    QTest::newRow("negative memory") << "3"
                                     << "-5"
                                     << "True" << 3 << 512 << true;
}

void PreferencesTest::unusableStoredValuesGiveTheDefaults() {
    QFETCH(QString, levels);
    QFETCH(QString, memory);
    QFETCH(QString, journal);
    TestFolder folder;
    // The texts are stored before an editor exists, so the settings have to be directed to the
    // folder first.
    folder.useForSettings();
    {
        SettingsStore store;
        store.setValue(PreferencesWindow::kUndoLevels, levels);
        store.setValue(PreferencesWindow::kUndoMemory, memory);
        store.setValue(PreferencesWindow::kRecoveryJournal, journal);
    }
    // Built after the store's scope has closed, so the editor meets the texts at its start.
    Editor ed(folder);
    const EditorPreferences& p = Prefs(ed)->preferences();
    // QTEST compares with the named column of the current row.
    QTEST(p.undoLevels, "expectLevels");
    QTEST(p.undoMemoryMB, "expectMemory");
    QTEST(p.recoveryJournal, "expectJournal");
}

QTEST_MAIN(PreferencesTest)
#include "test_preferences.moc"
