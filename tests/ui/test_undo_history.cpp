// Undo history and Redo in the window: with more levels from the Preferences each stroke is
// undone by its own Ctrl+Z and put back by Ctrl+Y or Ctrl+Shift+Z, the map redrawn each time;
// with the defaults Undo takes back one stroke only and Redo puts it back.

#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/preferences_window.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <vector>

using namespace elev;
using namespace elev::ui;

namespace {

void Load(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 64, 48))});
    QVERIFY(ed.window().map());
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
}

void SetLevels(Editor& ed, int levels) {
    PreferencesWindow* p = ed.window().preferences();
    p->showForEditing();
    p->undoLevelsBox()->setValue(levels);
    QTest::mouseClick(p->findChild<QPushButton*>("Pref_OK"), Qt::LeftButton);
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    ed.find<QWidget>("Command1")->setFocus();
}

// A Height Pen stroke over three cells.
void Stroke(Editor& ed, int32_t x, int32_t y) {
    ed.press(ed.cellPixel(x, y));
    ed.move(ed.cellPixel(x + 1, y), Qt::LeftButton);
    ed.move(ed.cellPixel(x + 2, y + 1), Qt::LeftButton);
    ed.release(ed.cellPixel(x + 2, y + 1));
}

void Key(Editor& ed, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QTest::keyClick(&ed.window(), key, mods);
}

// The map and its picture agree at the stroke's cells.
void VerifyShown(Editor& ed, int32_t x, int32_t y) {
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {2, 1}})
        QCOMPARE(ed.canvasPixel(ed.cellPixel(x + dx, y + dy)),
                 ExpectedColour(ed.window(), x + dx, y + dy));
}

bool UndoEnabled(Editor& ed) {
    return ed.find<QToolButton>("Command_Undo")->isEnabled();
}

} // namespace

class UndoHistoryTest : public QObject {
    Q_OBJECT
  private slots:
    void strokesUndoneAndRedoneByTheKeys();
    void theDefaultsUndoOneStrokeAndRedoIt();
};

void UndoHistoryTest::strokesUndoneAndRedoneByTheKeys() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    SetLevels(ed, 10);
    ed.click("Command_HgtMinus"); // Height Pen
    std::vector<CellGrid> states{*ed.window().map()};
    const std::vector<std::pair<int32_t, int32_t>> at{{5, 5}, {6, 5}, {30, 20}, {50, 40}};
    for (auto [x, y] : at) {
        Stroke(ed, x, y);
        states.push_back(*ed.window().map());
    }
    for (size_t i = at.size(); i > 0; --i) {
        QVERIFY(UndoEnabled(ed));
        Key(ed, Qt::Key_Z);
        QCOMPARE(*ed.window().map(), states[i - 1]);
        VerifyShown(ed, at[i - 1].first, at[i - 1].second);
    }
    QVERIFY(!UndoEnabled(ed));
    for (size_t i = 1; i <= at.size(); ++i) {
        if (i % 2)
            Key(ed, Qt::Key_Y);
        else
            Key(ed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(*ed.window().map(), states[i]);
        VerifyShown(ed, at[i - 1].first, at[i - 1].second);
        QVERIFY(UndoEnabled(ed));
    }
    Key(ed, Qt::Key_Y); // nothing left to redo
    QCOMPARE(*ed.window().map(), states.back());
}

void UndoHistoryTest::theDefaultsUndoOneStrokeAndRedoIt() {
    TestFolder folder;
    Editor ed(folder);
    Load(ed, folder);
    ed.click("Command_HgtMinus");
    Stroke(ed, 5, 5);
    const CellGrid first = *ed.window().map();
    Stroke(ed, 20, 20);
    const CellGrid second = *ed.window().map();
    Key(ed, Qt::Key_Z);
    QCOMPARE(*ed.window().map(), first);
    QVERIFY(!UndoEnabled(ed));
    Key(ed, Qt::Key_Z); // no second level
    QCOMPARE(*ed.window().map(), first);
    Key(ed, Qt::Key_Y);
    QCOMPARE(*ed.window().map(), second);
    QVERIFY(UndoEnabled(ed));
    ed.click("Command_Undo");
    QCOMPARE(*ed.window().map(), first);
    VerifyShown(ed, 20, 20);
}

QTEST_MAIN(UndoHistoryTest)
#include "test_undo_history.moc"
