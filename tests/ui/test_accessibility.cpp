// What assistive technology is told about the controls: every button of the main window and of
// its dialogs and tool windows has a name, picture-only ones included, and the windows added for
// keyboard users name their boxes and pictures.

#include "support/editor_harness.h"
#include "ui/clickable_picture.h"
#include "ui/editor_conveniences.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/heightmap_export_window.h"
#include "ui/heightmap_import_window.h"
#include "ui/main_window.h"
#include "ui/map_dialog.h"
#include "ui/overview_window.h"
#include "ui/preferences_window.h"
#include "ui/shortcuts_window.h"
#include "ui/view_options_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

QString AccessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(which) : QString();
}

// The first part of a form row that takes the keyboard: the field itself, or the first such
// widget of a row of several (a path box before its Browse button).
QWidget* FirstFocusable(QLayoutItem* item) {
    if (!item)
        return nullptr;
    if (QWidget* w = item->widget())
        return w;
    if (QLayout* row = item->layout())
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* w = FirstFocusable(row->itemAt(i)); w && (w->focusPolicy() & Qt::TabFocus))
                return w;
    return nullptr;
}

// What a screen reader needs of a window: every labelled form row's label is the buddy of its
// box; every box, button, list and progress bar has a name; a button or picture that shows
// only a picture is named by its tooltip.
void CheckPartsAreNamed(QWidget* window) {
    const QString where = window->objectName() + QLatin1String(": ");
    for (QFormLayout* form : window->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
            if (!text || text->text().isEmpty())
                continue;
            QWidget* field = FirstFocusable(form->itemAt(row, QFormLayout::FieldRole));
            QVERIFY2(field, qPrintable(where + text->text()));
            QVERIFY2(text->buddy() == field, qPrintable(where + text->text()));
            QVERIFY2(!AccessibleText(field, QAccessible::Name).isEmpty(),
                     qPrintable(where + text->text()));
        }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The parts of a compound control are named by the control.
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) ||
            qobject_cast<QAbstractItemView*>(parent) ||
            (parent && qobject_cast<QAbstractItemView*>(parent->parentWidget())))
            continue;
        const QString what = where + QLatin1String(w->metaObject()->className()) +
                             QLatin1Char(' ') + w->objectName();
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QProgressBar*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                             qobject_cast<QAbstractItemView*>(w);
        if (control)
            QVERIFY2(!AccessibleText(w, QAccessible::Name).trimmed().isEmpty(), qPrintable(what));
        auto* button = qobject_cast<QAbstractButton*>(w);
        const bool pictureOnly =
            (button && button->text().isEmpty()) || qobject_cast<ClickablePicture*>(w);
        if (pictureOnly && !w->toolTip().isEmpty())
            QVERIFY2(AccessibleText(w, QAccessible::Name) == w->toolTip(), qPrintable(what));
    }
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void everyButtonHasAName();
    void theKeyboardWindowsNameTheirParts();
    void theMapDialogNamesItsBoxesAndScrollBar();
    void theAddedWindowsLabelAndNameEveryPart();
    void holeBoxAndPicturesAreReachedByTabAndAnswerSpace();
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

void AccessibilityTest::theAddedWindowsLabelAndNameEveryPart() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    MainWindow& w = ed.window();
    EditorConveniences* extras = w.conveniences();
    const std::pair<const char*, QWidget*> windows[] = {
        {"View options", w.viewOptionsWindow()},
        {"Preferences", w.preferences()},
        {"Export heightmap", w.heightmapExport()},
        {"Import heightmap", w.heightmapImport()},
        {"Go to cell", extras->goToCellDialog()},
        {"Keyboard shortcuts", extras->shortcutsWindow()},
        {"Overview", extras->overview()},
    };
    for (const auto& [title, window] : windows) {
        QVERIFY2(window, title);
        QCOMPARE(window->windowTitle(), QString::fromUtf8(title));
        CheckPartsAreNamed(window);
        if (QTest::currentTestFailed())
            return;
    }
}

void AccessibilityTest::theMapDialogNamesItsBoxesAndScrollBar() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command_Map");
    MapDialog* dialog = ed.window().mapDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(AccessibleText(dialog->findChild<QLineEdit*>("Text_Zeropoint"), QAccessible::Name),
             QString("Zero level"));
    QCOMPARE(AccessibleText(dialog->findChild<QPushButton*>("Command1"), QAccessible::Name),
             QString("Zero level to 0"));
    auto* scroll = dialog->findChild<QScrollBar*>("HScroll1");
    QCOMPARE(AccessibleText(scroll, QAccessible::Name), QString("Set Zero level"));
    QVERIFY(AccessibleText(scroll, QAccessible::Description).contains("-327 to 327"));
    // the scroll bar is reached from the keyboard and its arrow keys move it by one
    QVERIFY(scroll->focusPolicy() & Qt::TabFocus);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    scroll->setFocus();
    QTest::keyClick(scroll, Qt::Key_Left);
    QCOMPARE(qAbs(scroll->value()), 1);
    QCOMPARE(dialog->findChild<QLineEdit*>("Text_Zeropoint")->text(),
             QString::number(scroll->value()));
    QTest::keyClick(scroll, Qt::Key_Right);
    QCOMPARE(scroll->value(), 0);
}

// Tab goes from the R box to the Hole box and on through the brush palette's pictures; Space
// on each does what a click does; the focus does not change how they look.
void AccessibilityTest::holeBoxAndPicturesAreReachedByTabAndAnswerSpace() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    auto* hole = ed.find<QLineEdit>("Text_color1_Hole");
    const QImage holeLook = hole->grab().toImage();
    ed.find<QWidget>("Text_color1_R")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hole);
    QCOMPARE(hole->grab().toImage(), holeLook);
    QTest::keyClick(hole, Qt::Key_Space);
    QCOMPARE(hole->text(), QString("Hole"));
    QVERIFY(ed.window().paintCell().hole);
    QTest::keyClick(hole, Qt::Key_Space);
    QCOMPARE(hole->text(), QString("*"));
    QTest::keyClick(hole, Qt::Key_Space);
    QCOMPARE(hole->text(), QString("No Hole"));
    // a read-only box takes no typing: the tool letters act while it has the focus
    QTest::keyClick(hole, Qt::Key_P);
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    ed.click("Command_pipette");

    // every brush box is in the tab order
    for (const char* name : {"Picture_r1", "Picture_r11", "Picture_c1", "Picture_c11"})
        QVERIFY2(ed.find<QWidget>(name)->focusPolicy() & Qt::TabFocus, name);
    auto* disc5 = ed.find<ClickablePicture>("Picture_c5");
    QVERIFY(disc5->focusPolicy() & Qt::TabFocus);
    const QImage look = disc5->grab().toImage();
    disc5->setFocus(Qt::TabFocusReason);
    QVERIFY(disc5->hasFocus());
    QCOMPARE(disc5->grab().toImage(), look);
    QTest::keyClick(disc5, Qt::Key_Space);
    QCOMPARE(ed.window().brush(), (Brush{BrushShape::Disc, 5}));

    // the pressed look of an active tool: Space switches the tool off, as a click does
    ed.click("Command_Pencil");
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    ClickablePicture* pressed = nullptr;
    for (auto* p : ed.window().findChildren<ClickablePicture*>())
        if (p->isVisible() && p->objectName() != "" && !p->objectName().startsWith("Picture_"))
            pressed = p;
    QVERIFY(pressed != nullptr);
    QVERIFY(pressed->focusPolicy() & Qt::TabFocus);
    pressed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pressed, Qt::Key_Space);
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
