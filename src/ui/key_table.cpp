/*
 * Watches the application's key presses and runs the action bound to one before the focused widget
 * sees it. The event filter drops presses meant for other windows, asks find for the first
 * matching entry, and then either runs that entry's action or lets the press go on.
 */
#include "ui/key_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace elev::ui {
namespace {

bool IsLetter(Qt::Key key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

// A symbol a layout may put on a shifted level: printable, not a letter or a digit.
bool IsShiftableSymbol(Qt::Key key) {
    // Function keys, arrows and Space lie outside this range, so Shift+F3 never counts as F3.
    return key > Qt::Key_Space && key <= Qt::Key_AsciiTilde && !IsLetter(key) &&
           !(key >= Qt::Key_0 && key <= Qt::Key_9);
}

} // namespace

bool KeyMatchesExactly(QKeyCombination bound, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Modifiers must be equal as a whole: a keypad press carries KeypadModifier and matches only a
    // key bound with it.
    return bound.key() == key && bound.keyboardModifiers() == modifiers;
}

bool KeyMatchesWithoutShift(QKeyCombination bound, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return modifiers.testFlag(Qt::ShiftModifier) && IsShiftableSymbol(key) &&
           KeyMatchesExactly(bound, key, modifiers & ~Qt::ShiftModifier);
}

KeyTable::KeyTable(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

KeyTable::~KeyTable() {
    // qApp is null once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

void KeyTable::add(std::initializer_list<QKeySequence> keys, std::function<bool()> passThrough,
                   std::function<void()> act) {
    Entry entry{{}, std::move(passThrough), std::move(act)};
    // Empty and multi-stroke sequences are skipped, since find compares single presses.
    for (const QKeySequence& sequence : keys)
        if (sequence.count() == 1)
            entry.keys.push_back(sequence[0]);
    entries_.push_back(std::move(entry));
}

int KeyTable::find(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    // Exact matches are tried over all entries first, so a later entry bound to Shift+[ beats an
    // earlier one bound to [.
    for (auto match : {KeyMatchesExactly, KeyMatchesWithoutShift})
        for (size_t i = 0; i < entries_.size(); ++i)
            for (QKeyCombination bound : entries_[i].keys)
                if (match(bound, key, modifiers))
                    return int(i);
    return -1;
}

bool KeyTable::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    if (widget->window() != window_ || !window_->isActiveWindow())
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const int index = find(Qt::Key(press->key()), press->modifiers());
    if (index < 0)
        return false;
    const Entry& entry = entries_[size_t(index)];
    // An empty passThrough means the press is always taken.
    if (entry.passThrough && entry.passThrough())
        return false;
    entry.act();
    return true;
}

} // namespace elev::ui
