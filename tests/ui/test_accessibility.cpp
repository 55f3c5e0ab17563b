// What assistive technology is told about the controls: every button of the main window and of
// its dialogs and tool windows has a name, picture-only ones included, and the windows added for
// keyboard users name their boxes and pictures.

#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/main_window.h"
#include "ui/overview_window.h"
#include "ui/shortcuts_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

QString AccessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(which) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void everyButtonHasAName();
    void theKeyboardWindowsNameTheirParts();
};

void AccessibilityTest::everyButtonHasAName() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 64, 64))});
    QList<QWidget*> windows{&ed.window()};
    for (QWidget* w : ed.window().findChildren<QWidget*>())
        if (w->isWindow())
            windows.append(w);
    int buttons = 0;
    for (QWidget* window : windows)
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            // A table's corner button is part of the table, which has the name.
            if (qobject_cast<QAbstractItemView*>(b->parentWidget()))
                continue;
            ++buttons;
            QVERIFY2(!AccessibleText(b, QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(b->objectName() + " in " + window->objectName()));
        }
    QVERIFY(buttons > 0);
}

void AccessibilityTest::theKeyboardWindowsNameTheirParts() {
    TestFolder folder;
    Editor ed(folder);
    EditorConveniences* extras = ed.window().conveniences();

    OverviewWindow* overview = extras->overview();
    QCOMPARE(AccessibleText(overview, QAccessible::Name), QString("Overview"));
    QVERIFY(AccessibleText(overview, QAccessible::Description).contains("click"));

    QCOMPARE(AccessibleText(extras->shortcutsWindow()->findChild<QTableWidget*>("ShortcutList"),
                            QAccessible::Name),
             QString("Keyboard shortcuts"));

    GoToCellDialog* goTo = extras->goToCellDialog();
    QCOMPARE(AccessibleText(goTo->findChild<QLineEdit*>("GoTo_X"), QAccessible::Name),
             QString("X"));
    QCOMPARE(AccessibleText(goTo->findChild<QLineEdit*>("GoTo_Y"), QAccessible::Name),
             QString("Y"));
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
