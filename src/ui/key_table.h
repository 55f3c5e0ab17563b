#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <initializer_list>
#include <vector>

class QKeyEvent;
class QWidget;

namespace elev::ui {

// Whether a key press is one of the keys bound to an action. A press matches a key of the
// same key and modifiers; a press of a symbol with Shift held (Ctrl++ typed as Ctrl+Shift+=
// arrives as Ctrl+Shift+Plus, Shift+[ as Shift+BraceLeft) also matches that symbol without
// Shift. Letters keep their Shift: Shift+R is not R.
bool KeyMatchesExactly(QKeyCombination bound, Qt::Key key, Qt::KeyboardModifiers modifiers);
bool KeyMatchesWithoutShift(QKeyCombination bound, Qt::Key key, Qt::KeyboardModifiers modifiers);

// The keys of a window that act on single key presses, each press answered by at most one
// action, whatever the keyboard map makes of it. (Qt's own shortcuts match a press against
// every form the keyboard map could have given it, and do nothing when two keys of one action
// match, as Ctrl++ and Ctrl+Shift+= both do for one press on most layouts; the keypad's keys
// reach them without the keypad modifier.)
//
// The table looks at the key presses sent to the window's widgets while the window is active,
// before the widget does. A press that matches a key is taken unless the action lets it
// through to the widget (passThrough answers true, as while the user types in a text box).
class KeyTable : public QObject {
    Q_OBJECT

  public:
    explicit KeyTable(QWidget* window);
    ~KeyTable() override;

    void add(std::initializer_list<QKeySequence> keys, std::function<bool()> passThrough,
             std::function<void()> act);

    // The action's index for a key press, or -1.
    int find(Qt::Key key, Qt::KeyboardModifiers modifiers) const;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

  private:
    struct Entry {
        std::vector<QKeyCombination> keys;
        std::function<bool()> passThrough;
        std::function<void()> act;
    };
    QWidget* window_;
    std::vector<Entry> entries_;
};

} // namespace elev::ui
