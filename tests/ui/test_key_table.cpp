// The window's key table: which bound key a press is, whatever form the keyboard map gave
// the press, and that one press makes one action act once.

#include "ui/key_table.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace elev::ui;

// Tests KeyTable in two ways. The data rows ask find() which action a key with its modifiers
// belongs to, without sending an event; the last test sends key presses to focused widgets and
// counts how often the action runs. The rows rest on Fill, since an action is named by its place
// in the order of the add() calls.
class KeyTableTest : public QObject {
    Q_OBJECT
  private slots:
    void pressFindsItsAction_data();
    void pressFindsItsAction();
    void onePressActsOnceAndTypingPassesThrough();
};

namespace {
// The numbers follow the order of the add() calls in Fill, from 0 for kZoomIn to 3 for kRotate,
// and -1 is what find() gives for no match. Moving a call means moving its name here.
enum Action { kNone = -1, kZoomIn, kSmaller, kSquare, kRotate };

void Fill(KeyTable& table) {
    table.add({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
               QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
              nullptr, [] {});
    table.add({QKeySequence(Qt::Key_BracketLeft)}, nullptr, [] {});
    table.add({QKeySequence(Qt::SHIFT | Qt::Key_BracketLeft), QKeySequence(Qt::Key_BraceLeft)},
              nullptr, [] {});
    table.add({QKeySequence(Qt::Key_R)}, nullptr, [] {});
}
} // namespace

void KeyTableTest::pressFindsItsAction_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << int(kZoomIn);
    // Not bound as it stands: it matches Ctrl+Plus once Shift is left out, which suits a layout
    // that needs Shift to type the plus sign.
    QTest::newRow("Ctrl+Shift+= as Ctrl+Shift+Plus") << int(Qt::Key_Plus) << (ctrl | shift)
                                                     << int(kZoomIn);
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << pad << int(kZoomIn);
    QTest::newRow("Shift+keypad + as keypad +") << int(Qt::Key_Plus) << (pad | shift) << int(kZoomIn);
    QTest::newRow("+ alone is no key") << int(Qt::Key_Plus) << 0 << int(kNone);
    QTest::newRow("Ctrl+keypad + is no key") << int(Qt::Key_Plus) << (ctrl | pad) << int(kNone);
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << 0 << int(kSmaller);
    // Leaving out Shift would give kSmaller, so an exact match has to win over one without Shift.
    QTest::newRow("Shift+[ exactly, not [") << int(Qt::Key_BracketLeft) << shift << int(kSquare);
    QTest::newRow("Shift+[ as {") << int(Qt::Key_BraceLeft) << shift << int(kSquare);
    QTest::newRow("{ without Shift") << int(Qt::Key_BraceLeft) << 0 << int(kSquare);
    QTest::newRow("R") << int(Qt::Key_R) << 0 << int(kRotate);
    // Shift is not left out for this letter, unlike for the plus and the brace above.
    QTest::newRow("Shift+R is not R") << int(Qt::Key_R) << shift << int(kNone);
    QTest::newRow("Ctrl+R is not R") << int(Qt::Key_R) << ctrl << int(kNone);
}

void KeyTableTest::pressFindsItsAction() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    QWidget window;
    KeyTable table(&window);
    Fill(table);
    QCOMPARE(table.find(Qt::Key(key), Qt::KeyboardModifiers(modifiers)), action);
}

void KeyTableTest::onePressActsOnceAndTypingPassesThrough() {
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    KeyTable table(&window);
    int acted = 0;
    // two keys of the action that the one press matches, exactly and without its Shift
    table.add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
              [box] { return box->hasFocus(); }, [&acted] { ++acted; });
    window.show();
    window.activateWindow();
    // The condition of the entry reads the focus, and a widget has focus only while its window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(acted, 1);
    QCOMPARE(other->text(), QString()); // taken by the table
    // With the focus in box the condition is true, and the same press no longer runs the action.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(acted, 1); // let through
}

QTEST_MAIN(KeyTableTest)
#include "test_key_table.moc"
