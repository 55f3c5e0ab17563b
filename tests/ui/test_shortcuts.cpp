// The keyboard shortcuts: each does what its button or palette box does while no text box
// has the focus, and nothing while one has it; F1 lists them all.

#include "clipboard/rotate_flip.h"
#include "support/editor_harness.h"
#include "support/shortcut_cases.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/shortcut_list.h"
#include "ui/shortcuts_window.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace elev;
using namespace elev::ui;

namespace {

// The test table holds an int, so the row's number is turned back into its case here. There is no
// range check: the index must come from a row that KeyCaseTable() added.
const KeyCase& CaseAt(int index) {
    return ShortcutKeyCases()[size_t(index)];
}

void Ready(Editor& ed, const TestFolder& folder) {
    ReadyForKeys(ed, folder);
}

} // namespace

// Qt Test runs the private slots in turn and takes a slot ending in _data as the source of rows
// for the slot of the same name without it. Tests that need a window build their own folder and
// editor; the folder is declared first, so it is destroyed after the editor.
class ShortcutsTest : public QObject {
    Q_OBJECT
  private slots:
    void keyActsWithoutABoxFocused_data();
    void keyActsWithoutABoxFocused();
    void keyWaitsWhileABoxHasTheFocus_data();
    void keyWaitsWhileABoxHasTheFocus();
    void brushSizeStopsAtBothEnds();
    void keyOfTheActiveToolLeavesItOn();
    void keysOfDisabledButtonsDoNothing();
    void keysWaitDuringAPenStroke();
    void f1ListsEveryShortcut();
    void theReadmeListsTheSameKeysAsF1();
};

// Both data slots call this, so a case added to ShortcutKeyCases() is tried with and without a
// text box in focus.
static void KeyCaseTable() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(ShortcutKeyCases().size()); ++i)
        QTest::newRow(CaseAt(i).name) << i;
}

void ShortcutsTest::keyActsWithoutABoxFocused_data() {
    KeyCaseTable();
}

void ShortcutsTest::keyActsWithoutABoxFocused() {
    QFETCH(int, index);
    const KeyCase& c = CaseAt(index);
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    if (c.before)
        c.before(ed);
    // The focus is set after the case's own preparation, so whatever that did to the focus no
    // longer counts.
    ed.find<QWidget>("Command1")->setFocus();
    // Taken after the preparation, so that check() sees only what the key itself changed.
    const WindowState old = StateOf(ed);
    QTest::keyClick(&ed.window(), c.key, c.modifiers);
    c.check(ed, old);
}

void ShortcutsTest::keyWaitsWhileABoxHasTheFocus_data() {
    KeyCaseTable();
}

void ShortcutsTest::keyWaitsWhileABoxHasTheFocus() {
    QFETCH(int, index);
    const KeyCase& c = CaseAt(index);
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    if (c.before)
        c.before(ed);
    for (const char* name : {"Text_color1_Hgt", "Text_Hgt", "Text_Multiplier"}) {
        auto* box = ed.find<QLineEdit>(name);
        box->setFocus();
        QVERIFY(box->hasFocus());
        // A new snapshot for each box leaves out anything that moving the focus changed.
        const WindowState old = StateOf(ed);
        QTest::keyClick(box, c.key, c.modifiers); // typed where the user types
        QVERIFY2(StateOf(ed) == old, name);
    }
}

void ShortcutsTest::brushSizeStopsAtBothEnds() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    // Five presses lead from 1 to 11 in steps of 2; the sixth must stay at 11, neither going on to
    // 13 nor starting again at 1.
    for (uint8_t size : {3, 5, 7, 9, 11, 11}) {
        QTest::keyClick(&ed.window(), Qt::Key_BracketRight);
        QCOMPARE(ed.window().brush().size, size);
    }
    // The way down mirrors it: 1 is reached at the fifth press and the sixth leaves it there.
    for (uint8_t size : {9, 7, 5, 3, 1, 1}) {
        QTest::keyClick(&ed.window(), Qt::Key_BracketLeft);
        QCOMPARE(ed.window().brush().size, size);
    }
}

void ShortcutsTest::keyOfTheActiveToolLeavesItOn() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    QTest::keyClick(&ed.window(), Qt::Key_P);
    // The second press is the real test: a key that toggled its tool would switch the pencil off
    // here.
    QTest::keyClick(&ed.window(), Qt::Key_P);
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    QTest::keyClick(&ed.window(), Qt::Key_F); // another letter changes the tool as a click does
    QCOMPARE(ed.window().activeTool(), ToolKind::FillRectangle);
    QVERIFY(ed.find<QWidget>("Command_Pencil")->isVisible());
}

void ShortcutsTest::keysOfDisabledButtonsDoNothing() {
    TestFolder folder;
    Editor ed(folder);
    // Ready() is not used here, so the test activates the window and waits for that itself before
    // it sends keys.
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
    // no map: zoom, Select ALL and the block's keys have nothing to act on
    for (auto [key, mods] : {std::pair{Qt::Key_Equal, Qt::ControlModifier},
                             {Qt::Key_A, Qt::ControlModifier},
                             {Qt::Key_R, Qt::NoModifier},
                             {Qt::Key_H, Qt::NoModifier},
                             {Qt::Key_V, Qt::NoModifier}})
        QTest::keyClick(&ed.window(), key, mods);
    // The empty list of boxes shows that the keys are ignored silently, not refused with a
    // message.
    QCOMPARE(ed.window().zoomFactor(), 1);
    QVERIFY(!ed.window().selection().exists());
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    QVERIFY(ed.boxes.shown.empty());
}

void ShortcutsTest::keysWaitDuringAPenStroke() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    QTest::keyClick(&ed.window(), Qt::Key_P);
    ed.press(ed.cellPixel(10, 10));
    // The mouse button is still down, and the snapshot follows the press, so a change made by the
    // press itself does not count against the keys.
    const WindowState during = StateOf(ed);
    for (Qt::Key k : {Qt::Key_E, Qt::Key_BracketRight, Qt::Key_G})
        QTest::keyClick(&ed.window(), k);
    QTest::keyClick(&ed.window(), Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(StateOf(ed) == during);
    ed.release(ed.cellPixel(10, 10));
    QTest::keyClick(&ed.window(), Qt::Key_E); // after the release they act again
    QCOMPARE(ed.window().activeTool(), ToolKind::HeightPen);
}

void ShortcutsTest::f1ListsEveryShortcut() {
    TestFolder folder;
    Editor ed(folder);
    Ready(ed, folder);
    QTest::keyClick(&ed.window(), Qt::Key_F1);
    ShortcutsWindow* list = ed.window().conveniences()->shortcutsWindow();
    // Retries while the event loop runs, because the window need not be visible as soon as the key
    // event returns.
    QTRY_VERIFY(list->isVisible());
    QStringList keys;
    for (int row = 0; row < list->table()->rowCount(); ++row)
        keys << list->table()->item(row, 0)->text();
    QCOMPARE(keys.size(), int(ShortcutLines().size()));
    // the window's own keys and the wheel are listed with the new ones
    for (const char* k :
         {"Ctrl+S", "Ctrl+Z", "Ctrl+C", "Ctrl+V", "Ctrl+Q", "Escape",  "Mouse wheel",
          "Ctrl+O", "Ctrl+G", "Ctrl+0", "Ctrl+A", "G",      "F1",      "F2",
          "R",      "H",      "V",      "[",      "]",      "Shift+[", "Shift+]"})
        QVERIFY2(keys.contains(QString::fromLatin1(k)), k);
    // one letter for each of the nine tools, no letter twice
    QStringList letters;
    // Takes every key text of one character, so [ and ] are checked along with the tool letters,
    // while F1 or Shift+[ is too long.
    for (const ShortcutLine& line : ShortcutLines())
        if (QString::fromLatin1(line.keys).size() == 1)
            letters << QString::fromLatin1(line.keys);
    // removeDuplicates() returns how many entries it removed, so 0 means that no key was listed
    // twice.
    QCOMPARE(letters.removeDuplicates(), 0);
    for (const char* tool : {"Pipette", "Pencil", "Fill Rectangle", "Select", "Height Rectangle",
                             "Height Pen", "Smooth Pen", "Smooth Rectangle", "Multiplier"}) {
        bool found = false;
        for (int row = 0; row < list->table()->rowCount(); ++row)
            found = found || list->table()->item(row, 1)->text() == QLatin1String(tool);
        QVERIFY2(found, tool);
    }
}

// The README's table of keys is the F1 list, row for row, so that neither is left behind when
// a key or an option is added.
void ShortcutsTest::theReadmeListsTheSameKeysAsF1() {
    QFile readme(QStringLiteral(README_FILE));
    // Text mode turns CRLF line ends into \n, which the searches below need in order to match.
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QLatin1String("\n### Keys and mouse\n"));
    QVERIFY(section >= 0);
    // The search starts at the heading, so a table with the same header earlier in the README is
    // not taken by mistake.
    const qsizetype table = text.indexOf(QLatin1String("\n| Keys | Does |\n|---|---|\n"), section);
    QVERIFY(table >= 0);
    QStringList rows;
    // The match begins at the newline before the header, so + 1 starts at the header itself, and
    // mid(2) drops the header and the dashes below it. The first line without a leading bar and
    // space ends the table.
    for (const QString& line : text.mid(table + 1).split(QLatin1Char('\n')).mid(2)) {
        if (!line.startsWith(QLatin1String("| ")))
            break;
        rows << line;
    }
    QStringList expected;
    // arg() with two arguments fills both places in one pass, so a %2 inside a key text would stay
    // as it is.
    for (const ShortcutLine& line : ShortcutLines())
        expected << QStringLiteral("| %1 | %2 |")
                        .arg(QString::fromUtf8(line.keys), QString::fromUtf8(line.does));
    QCOMPARE(rows, expected);
}

QTEST_MAIN(ShortcutsTest)
#include "test_shortcuts.moc"
