// The "Turn blocks in place" preference: off (the default) Rotate and the flips grow the
// floating block by a row or column of zero heights; on, they move every field with its cell,
// a W x H block turning into H x W, four turns or two flips giving it back, and Paste writes
// the turned block. The choice is remembered for the next start.

#include "clipboard/rotate_flip.h"
#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/preferences_window.h"
#include "ui/settings_store.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace elev;
using namespace elev::ui;

namespace {

constexpr int32_t kW = 64, kH = 48;

void LoadAndFloat(Editor& ed, const TestFolder& folder) {
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, kW, kH))});
    QVERIFY(ed.window().map() != nullptr);
    ed.click("Command_Select");
    // cells 10 .. 15 in X, 20 .. 23 in Y: a block of 6 x 4
    const QPoint from = ed.cellPixel(15, 23), to = ed.cellPixel(10, 20);
    ed.move(from);
    ed.press(from);
    ed.move(to, Qt::LeftButton);
    ed.release(to);
    ed.click("Command2");
    QVERIFY(ed.window().pasteLayer().floating());
    QCOMPARE(ed.window().pasteLayer().width(), 6);
    QCOMPARE(ed.window().pasteLayer().height(), 4);
}

// Ctrl+, then the box, then OK, as a user does it.
void SetTurnInPlace(Editor& ed, bool on) {
    ed.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed.window()));
    QTest::keyClick(&ed.window(), Qt::Key_Comma, Qt::ControlModifier);
    PreferencesWindow* p = ed.window().preferences();
    QTRY_VERIFY(p->isVisible());
    QVERIFY(!p->turnInPlaceBox()->text().isEmpty());
    if (p->turnInPlaceBox()->isChecked() != on)
        p->turnInPlaceBox()->click();
    QTest::mouseClick(p->findChild<QPushButton*>("Pref_OK"), Qt::LeftButton);
    QVERIFY(!p->isVisible());
}

} // namespace

class BlockTurnsTest : public QObject {
    Q_OBJECT
  private slots:
    void offByDefaultTheBlockGrows();
    void onTheBlockTurnsInPlaceAndPasteWritesIt();
    void theChoiceIsRememberedAndCanBeUndone();
};

void BlockTurnsTest::offByDefaultTheBlockGrows() {
    TestFolder folder;
    Editor ed(folder);
    QVERIFY(!ed.window().preferences()->turnInPlaceBox()->isChecked());
    LoadAndFloat(ed, folder);
    const CellGrid block = ed.window().pasteLayer().buffer();
    ed.click("Command10");
    QCOMPARE(ed.window().pasteLayer().buffer(), RotateBlock(block)); // 4 x 7
    ed.click("Command_Hflip");
    QCOMPARE(ed.window().pasteLayer().buffer(), FlipBlockHorizontal(RotateBlock(block)));
}

void BlockTurnsTest::onTheBlockTurnsInPlaceAndPasteWritesIt() {
    TestFolder folder;
    Editor ed(folder);
    SetTurnInPlace(ed, true);
    LoadAndFloat(ed, folder);
    const CellGrid block = ed.window().pasteLayer().buffer();
    ed.click("Command10");
    QCOMPARE(ed.window().pasteLayer().buffer(), RotateBlockInPlace(block));
    QCOMPARE(ed.window().pasteLayer().width(), 4);
    QCOMPARE(ed.window().pasteLayer().height(), 6);
    QCOMPARE(ed.text("Label_Rotate"), QString("1"));
    for (int n = 0; n < 3; ++n)
        ed.click("Command10");
    QCOMPARE(ed.window().pasteLayer().buffer(), block); // four turns: the block as it was
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    for (const char* flip : {"Command_Vflip", "Command_Hflip"}) {
        ed.click(flip);
        QCOMPARE(ed.window().pasteLayer().width(), 6);
        QCOMPARE(ed.window().pasteLayer().height(), 4);
        QVERIFY(ed.window().pasteLayer().buffer() != block);
        ed.click(flip);
        QCOMPARE(ed.window().pasteLayer().buffer(), block);
    }
    // a flipped block pasted where it floats: its cells land on the block's own cells
    ed.click("Command_Hflip");
    const CellGrid flipped = ed.window().pasteLayer().buffer();
    const int64_t left = ed.window().pasteLayer().left(), top = ed.window().pasteLayer().top();
    ed.click("Command7");
    const CellGrid& map = *ed.window().map();
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 6; ++i)
            QCOMPARE(map.at(int32_t(left - 6 + i), int32_t(top - 4 + j)), flipped.at(i, j));
    QCOMPARE(map.at(int32_t(left), int32_t(top - 1)), PatternMap(0, 0, kW, kH).at(16, 23));
}

void BlockTurnsTest::theChoiceIsRememberedAndCanBeUndone() {
    TestFolder folder;
    {
        Editor ed(folder);
        SetTurnInPlace(ed, true);
        QCOMPARE(SettingsStore().value(PreferencesWindow::kTurnBlocksInPlace), QString("True"));
    }
    {
        Editor ed(folder); // the next start turns in place
        QVERIFY(ed.window().preferences()->preferences().turnBlocksInPlace);
        LoadAndFloat(ed, folder);
        const CellGrid block = ed.window().pasteLayer().buffer();
        ed.click("Command_Vflip");
        QCOMPARE(ed.window().pasteLayer().buffer(), FlipBlockVerticalInPlace(block));
        SetTurnInPlace(ed, false); // off again: the corner rule
        ed.click("Command_Vflip");
        QCOMPARE(ed.window().pasteLayer().buffer(),
                 FlipBlockVertical(FlipBlockVerticalInPlace(block)));
    }
    Editor ed(folder);
    QVERIFY(!ed.window().preferences()->preferences().turnBlocksInPlace);
}

QTEST_MAIN(BlockTurnsTest)
#include "test_block_turns.moc"
