// The shortcuts typed on a real keyboard: the test runs on an X server of its own and types
// each key through the server's keyboard map (xdotool, XTEST), so that the window receives
// the key events a user's key presses make, modifiers and keypad included.

#include "support/editor_harness.h"
#include "support/shortcut_cases.h"
#include "ui/editor_conveniences.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/main_window.h"
#include "ui/open_files.h"
#include "ui/overview_window.h"
#include "ui/save_dialog.h"
#include "ui/heightmap_export_window.h"
#include "ui/heightmap_import_window.h"
#include "ui/preferences_window.h"
#include "ui/shortcuts_window.h"
#include "ui/terrain_view_link.h"
#include "ui/view_options_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

// Counts the releases of keys other than the modifiers, as the X server delivers them.
class ReleaseCounter : public QObject {
  public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && receiver->isWindowType()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
                key != Qt::Key_Meta)
                ++count;
        }
        return false;
    }
};

// Presses and releases the keys on the X server's keyboard, and waits until the window
// has received them (their release).
void Type(const char* keys) {
    ReleaseCounter released;
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(xdotool.exitCode(), 0);
    // A key that opens a window of its own may see its release go there, or nowhere while
    // the focus moves: the callers wait for the key's effect too.
    (void)QTest::qWaitFor([&released] { return released.count > 0; }, 5000);
    QCoreApplication::processEvents();
}

const KeyCase& CaseAt(int index) {
    return ShortcutKeyCases()[size_t(index)];
}

// The window's commands, which act whatever has the focus: each key and what shows it acted.
struct CommandCase {
    const char* name;
    const char* typed;
    std::function<void(Editor&)> before;
    std::function<bool(Editor&)> acted;
};

bool Shown(QWidget* w) {
    return w != nullptr && w->isVisible();
}

void SelectAll(Editor& ed) {
    ed.click("Command_SelALL");
}

void FloatAll(Editor& ed) {
    ed.click("Command_SelALL");
    ed.click("Command2");
}

// A paste taken back: Redo has something to do.
void UndoOnePaste(Editor& ed) {
    FloatAll(ed);
    ed.click("Command7");
    ed.click("Command_Undo");
}

const CommandCase kCommandCases[] = {
    {"Ctrl+O", "ctrl+o",
     [](Editor& ed) {
         ed.window().conveniences()->fileDialog().chooser = [&ed](const QString&,
                                                                  const QStringList&) {
             ed.window().setProperty("openAsked", true);
             return QStringList();
         };
     },
     [](Editor& ed) { return ed.window().property("openAsked").toBool(); }},
    {"Ctrl+S", "ctrl+s", nullptr,
     [](Editor& ed) { return Shown(ed.window().findChild<SaveDialog*>()); }},
    {"Ctrl+Q", "ctrl+q", nullptr, [](Editor& ed) { return !ed.boxes.shown.empty(); }},
    {"Ctrl+Z", "ctrl+z",
     [](Editor& ed) {
         FloatAll(ed);
         ed.click("Command7"); // a paste: one change to take back
     },
     [](Editor& ed) { return !ed.find<QWidget>("Command_Undo")->isEnabled(); }},
    {"Ctrl+C", "ctrl+c", SelectAll,
     [](Editor& ed) { return ed.window().pasteLayer().floating(); }},
    {"Ctrl+V", "ctrl+v", FloatAll,
     [](Editor& ed) { return !ed.window().pasteLayer().floating(); }},
    {"Escape", "Escape", [](Editor& ed) { ed.click("Command_Pencil"); },
     [](Editor& ed) { return ed.window().activeTool() == ToolKind::None; }},
    {"Ctrl+G", "ctrl+g", nullptr,
     [](Editor& ed) { return Shown(ed.window().conveniences()->goToCellDialog()); }},
    {"F1", "F1", nullptr,
     [](Editor& ed) { return Shown(ed.window().conveniences()->shortcutsWindow()); }},
    {"F2", "F2", nullptr, [](Editor& ed) { return ed.window().conveniences()->overviewShown(); }},
    {"Ctrl+,", "ctrl+comma", nullptr, [](Editor& ed) { return Shown(ed.window().preferences()); }},
    {"Ctrl+Y", "ctrl+y", UndoOnePaste,
     [](Editor& ed) { return ed.find<QWidget>("Command_Undo")->isEnabled(); }},
    {"Ctrl+Shift+Z", "ctrl+shift+z", UndoOnePaste,
     [](Editor& ed) { return ed.find<QWidget>("Command_Undo")->isEnabled(); }},
    {"L", "l", nullptr, [](Editor& ed) { return ed.window().relief().shade; }},
    {"C", "c", nullptr, [](Editor& ed) { return ed.window().relief().contours(); }},
    {"F3", "F3", nullptr, [](Editor& ed) { return ed.window().view3d()->shown(); }},
    {"F4", "F4", nullptr, [](Editor& ed) { return Shown(ed.window().viewOptionsWindow()); }},
    {"Ctrl+E", "ctrl+e", nullptr, [](Editor& ed) { return Shown(ed.window().heightmapExport()); }},
    {"Ctrl+I", "ctrl+i", nullptr, [](Editor& ed) { return Shown(ed.window().heightmapImport()); }},
};

} // namespace

class RealKeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void keyActsWithoutABoxFocused_data();
    void keyActsWithoutABoxFocused();
    void keyIsTypedIntoAFocusedBox_data();
    void keyIsTypedIntoAFocusedBox();
    void windowCommandActs_data();
    void windowCommandActs();
    void toolWindowClosesByItsKeyAndEscape_data();
    void toolWindowClosesByItsKeyAndEscape();
};

void RealKeyboardTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run through the X server wrapper)");
}

static void KeyCaseTable() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(ShortcutKeyCases().size()); ++i)
        QTest::newRow(CaseAt(i).name) << i;
}

void RealKeyboardTest::keyActsWithoutABoxFocused_data() {
    KeyCaseTable();
}

void RealKeyboardTest::keyActsWithoutABoxFocused() {
    QFETCH(int, index);
    const KeyCase& c = CaseAt(index);
    TestFolder folder;
    Editor ed(folder);
    ReadyForKeys(ed, folder);
    if (c.before)
        c.before(ed);
    ed.find<QWidget>("Command1")->setFocus();
    const WindowState old = StateOf(ed);
    Type(c.typed);
    c.check(ed, old);
}

void RealKeyboardTest::keyIsTypedIntoAFocusedBox_data() {
    KeyCaseTable();
}

void RealKeyboardTest::keyIsTypedIntoAFocusedBox() {
    QFETCH(int, index);
    const KeyCase& c = CaseAt(index);
    TestFolder folder;
    Editor ed(folder);
    ReadyForKeys(ed, folder);
    if (c.before)
        c.before(ed);
    auto* box = ed.find<QLineEdit>("Text_Hgt");
    box->setFocus();
    QVERIFY(box->hasFocus());
    const WindowState old = StateOf(ed);
    Type(c.typed);
    QVERIFY(StateOf(ed) == old);
}

void RealKeyboardTest::windowCommandActs_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kCommandCases)); ++i)
        QTest::newRow(kCommandCases[i].name) << i;
}

void RealKeyboardTest::windowCommandActs() {
    QFETCH(int, index);
    const CommandCase& c = kCommandCases[index];
    TestFolder folder;
    Editor ed(folder);
    ReadyForKeys(ed, folder);
    if (c.before)
        c.before(ed);
    ed.find<QWidget>("Command1")->setFocus();
    QVERIFY(!c.acted(ed));
    Type(c.typed);
    QTRY_VERIFY(c.acted(ed));
}

void RealKeyboardTest::toolWindowClosesByItsKeyAndEscape_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("key"); // the key that opens it, as xdotool names it
    QTest::newRow("overview") << "overview" << "F2";
    QTest::newRow("View options") << "options" << "F4";
}

// In the tool window, typed on the keyboard: its key closes it, and so does Escape, and the
// keys go back to the map, where the tool stays active.
void RealKeyboardTest::toolWindowClosesByItsKeyAndEscape() {
    QFETCH(QString, window);
    QFETCH(QString, key);
    TestFolder folder;
    Editor ed(folder);
    ReadyForKeys(ed, folder);
    ed.click("Command_Pencil");
    QWidget* tool = window == QLatin1String("overview")
                        ? static_cast<QWidget*>(ed.window().conveniences()->overview())
                        : ed.window().viewOptionsWindow();
    const QByteArray typed = key.toLatin1();
    for (const char* closing : {typed.constData(), "Escape"}) {
        ed.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
        Type(typed.constData());
        QTRY_VERIFY(tool->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &ed.window());
        tool->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), tool);
        Type(closing);
        QTRY_VERIFY2(!tool->isVisible(), closing);
        QTRY_COMPARE(QApplication::activeWindow(), &ed.window());
        QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    }
}

QTEST_MAIN(RealKeyboardTest)
#include "real_keyboard.moc"
