// The keys of the tool windows (the overview, View options): the key that opens one closes it
// again, from the map or from the window itself, and Escape in the window closes it and gives
// the keys back to the map, where Escape switches the active tool off as before.

#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/overview_window.h"
#include "ui/settings_store.h"
#include "ui/view_options_window.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

QWidget* ToolWindow(Editor& ed, const QString& which) {
    if (which == QLatin1String("overview"))
        return ed.window().conveniences()->overview();
    return ed.window().viewOptionsWindow();
}

// The main window has the keyboard.
void MapHasTheKeys(Editor& ed) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
}

// The tool window has the keyboard, in its first box when it has one.
void ToolHasTheKeys(Editor& ed, QWidget* tool) {
    MapHasTheKeys(ed); // where a window opened by a key leaves them
    tool->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), tool);
    if (auto* view = qobject_cast<ViewOptionsWindow*>(tool)) {
        view->azimuthBox()->setFocus();
        QTRY_VERIFY(view->azimuthBox()->hasFocus());
    }
}

} // namespace

class ToolWindowKeysTest : public QObject {
    Q_OBJECT
  private slots:
    void theOpeningKeyAndEscapeCloseTheWindow_data();
    void theOpeningKeyAndEscapeCloseTheWindow();
};

void ToolWindowKeysTest::theOpeningKeyAndEscapeCloseTheWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::newRow("overview, F2") << "overview" << int(Qt::Key_F2);
    QTest::newRow("View options, F4") << "options" << int(Qt::Key_F4);
}

void ToolWindowKeysTest::theOpeningKeyAndEscapeCloseTheWindow() {
    QFETCH(QString, window);
    QFETCH(int, key);
    const Qt::Key opening = Qt::Key(key);
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 60, 40))});
    QVERIFY(ed.window().map());
    QWidget* tool = ToolWindow(ed, window);
    ed.click("Command_Pencil");
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);

    // From the map: the key opens the window, the keys stay with the map, and it closes it.
    MapHasTheKeys(ed);
    QTest::keyClick(&ed.window(), opening);
    QTRY_VERIFY(tool->isVisible());
    QCOMPARE(QApplication::activeWindow(), &ed.window());
    QTest::keyClick(&ed.window(), opening);
    QTRY_VERIFY(!tool->isVisible());

    // From the window itself: its key closes it.
    QTest::keyClick(&ed.window(), opening);
    QTRY_VERIFY(tool->isVisible());
    ToolHasTheKeys(ed, tool);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tool, opening);
    QTRY_VERIFY(!tool->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &ed.window());

    // Escape in the window closes it; the map's tool stays.
    QTest::keyClick(&ed.window(), opening);
    QTRY_VERIFY(tool->isVisible());
    ToolHasTheKeys(ed, tool);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tool,
                    Qt::Key_Escape);
    QTRY_VERIFY(!tool->isVisible());
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    QTRY_COMPARE(QApplication::activeWindow(), &ed.window());
    if (window == QLatin1String("overview")) // closed as by its close box: not shown next time
        QCOMPARE(SettingsStore().flag(EditorConveniences::kShowOverview, true), false);

    // Escape on the map switches the tool off and leaves the windows as they are.
    QTest::keyClick(&ed.window(), opening);
    QTRY_VERIFY(tool->isVisible());
    MapHasTheKeys(ed);
    QTest::keyClick(&ed.window(), Qt::Key_Escape);
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    QVERIFY(tool->isVisible());
}

QTEST_MAIN(ToolWindowKeysTest)
#include "test_tool_window_keys.moc"
