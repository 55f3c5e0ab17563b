/*
 * Binds keys to the main window's commands, in many cases by clicking the button that already does
 * the job, so that the key obeys the button's state. There are two routes: BindEditing adds keys
 * to one KeyTable per window and checks EditingAllowed before acting, while Bind makes plain
 * shortcuts without that check. Buttons and brush boxes are looked up by object name at each key
 * press, so they need not exist when the keys are bound, but renaming one silently disconnects its
 * key.
 */
#include "ui/window_shortcuts.h"

#include "tools/brush_footprint.h"
#include "model/tool_kind.h"
#include "ui/clickable_picture.h"
#include "ui/key_table.h"
#include "ui/main_window.h"
#include "ui/tool_info.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace elev::ui {
namespace {

// Letters for the tools, in the order of kAllTools.
constexpr Qt::Key kToolKeys[] = {Qt::Key_I, Qt::Key_P, Qt::Key_F, Qt::Key_S, Qt::Key_D,
                                 Qt::Key_E, Qt::Key_B, Qt::Key_N, Qt::Key_M};
// A missing or extra letter fails the build; a wrong order does not.
static_assert(std::size(kToolKeys) == kAllTools.size());

// Not while the user types in a box, and not in the middle of a stroke or a drag (a tool
// changed under a held button would finish another tool's stroke).
bool EditingAllowed(const MainWindow& window) {
    return !TypingInABox() && QGuiApplication::mouseButtons() == Qt::NoButton &&
           !window.session().strokeActive();
}

void Bind(QWidget* window, std::initializer_list<QKeySequence> keys, std::function<void()> act) {
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        // The window is also the context of the connection, and each key gets its own copy of act.
        QObject::connect(shortcut, &QShortcut::activated, window, act);
    }
}

// The window's table of editing keys, made with the first of them.
KeyTable& EditingKeys(MainWindow* window) {
    // This relies on KeyTable making itself a direct child of the window. If it did not, each
    // binding would start a new table.
    auto* table = window->findChild<KeyTable*>(QString(), Qt::FindDirectChildrenOnly);
    return table ? *table : *new KeyTable(window);
}


// A click on a visible, enabled button (a tool's button is hidden while the tool is active).
void ClickButton(MainWindow& window, const QString& name) {
    auto* b = window.findChild<QAbstractButton*>(name);
    // isHidden() is true only for a button hidden explicitly, so one whose parent is not on screen
    // still counts. An unknown name does nothing.
    if (b && b->isEnabled() && !b->isHidden())
        b->click();
}

// A square brush of size 5 gives Picture_r5, any other shape Picture_c5.
QString BrushBoxName(BrushShape shape, uint8_t size) {
    return (shape == BrushShape::Square ? QStringLiteral("Picture_r")
                                        : QStringLiteral("Picture_c")) +
           QString::number(size);
}

// A click on the brush palette's box of this brush.
void ChooseBrush(MainWindow& window, BrushShape shape, uint8_t size) {
    auto* box = window.findChild<ClickablePicture*>(BrushBoxName(shape, size));
    if (box && box->onClick)
        box->onClick();
}

void StepBrushSize(MainWindow& window, int step) {
    const Brush brush = window.brush();
    // A size that is not in the table counts as one past its end, so a step either way lands on
    // the last size. At either end of the table the clamp chooses the same size again.
    const auto* at = std::find(std::begin(kBrushSizes), std::end(kBrushSizes), brush.size);
    const auto index = std::clamp<std::ptrdiff_t>((at - std::begin(kBrushSizes)) + step, 0,
                                                  std::ssize(kBrushSizes) - 1);
    ChooseBrush(window, brush.shape, kBrushSizes[index]);
}

} // namespace

void BindEditing(MainWindow* window, std::initializer_list<QKeySequence> keys,
                 std::function<void()> act) {
    // The check runs when the key acts and not when it is bound, so it sees the focus, the mouse
    // buttons and the stroke of that moment.
    EditingKeys(window).add(keys, TypingInABox, [window, act] {
        if (EditingAllowed(*window))
            act();
    });
}

bool TypingInABox() {
    // A read-only box (the Hole box, reached by Tab) takes no typing.
    const auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return box != nullptr && !box->isReadOnly();
}

// Finds the active window if it is a tool window directly under this one; a tool window's own
// child window does not count. The result is null as well when no window of the application is
// active.
QWidget* ActiveToolWindow(const QWidget& window) {
    QWidget* active = QApplication::activeWindow();
    if (active && active->windowType() == Qt::Tool && active->parentWidget() == &window &&
        active->isVisible())
        return active;
    return nullptr;
}

void InstallWindowShortcuts(MainWindow& w, const WindowCommands& commands) {
    MainWindow* window = &w;
    auto click = [window](const char* name) {
        // Only the pointer is captured, so name must be a string that lives as long as the
        // binding, as the literals below do.
        return [window, name] { ClickButton(*window, QLatin1String(name)); };
    };
    // Plus sits on different keys: on many layouts it is Shift with the equals key, and the keypad
    // has its own, so each form is listed.
    BindEditing(window,
                {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
                 QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
                click("Command5"));
    BindEditing(
        window,
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
        click("Command6"));
    BindEditing(window, {QKeySequence(Qt::CTRL | Qt::Key_0)}, click("Command1"));
    BindEditing(window, {QKeySequence(Qt::CTRL | Qt::Key_A)}, click("Command_SelALL"));
    BindEditing(window, {QKeySequence(Qt::Key_R)}, click("Command10"));
    BindEditing(window, {QKeySequence(Qt::Key_H)}, click("Command_Hflip"));
    BindEditing(window, {QKeySequence(Qt::Key_V)}, click("Command_Vflip"));
    // This calls the window directly without a button to consult, so EditingAllowed is the only
    // check made on this side.
    BindEditing(window, {QKeySequence(Qt::Key_Delete)}, [window] { window->dropFloatingBlock(); });
    for (size_t i = 0; i < kAllTools.size(); ++i) {
        // Copied by length, because a string_view need not end in a null character. The lambda
        // below keeps its own QString.
        const QString button = QString::fromUtf8(InfoOf(kAllTools[i]).button.data(),
                                                 qsizetype(InfoOf(kAllTools[i]).button.size()));
        // Tool and letter share the index: the first tool in kAllTools gets I, the second P. The
        // active tool's key does nothing, as its button is hidden.
        BindEditing(window, {QKeySequence(kToolKeys[i])},
                    [window, button] { ClickButton(*window, button); });
    }
    BindEditing(window, {QKeySequence(Qt::Key_BracketLeft)},
                [window] { StepBrushSize(*window, -1); });
    BindEditing(window, {QKeySequence(Qt::Key_BracketRight)},
                [window] { StepBrushSize(*window, +1); });
    // Shift+[ arrives as "{" on most layouts, with or without the Shift modifier kept.
    BindEditing(window,
                {QKeySequence(Qt::SHIFT | Qt::Key_BracketLeft), QKeySequence(Qt::Key_BraceLeft)},
                [window] { ChooseBrush(*window, BrushShape::Square, window->brush().size); });
    BindEditing(window,
                {QKeySequence(Qt::SHIFT | Qt::Key_BracketRight), QKeySequence(Qt::Key_BraceRight)},
                [window] { ChooseBrush(*window, BrushShape::Disc, window->brush().size); });
    // The grid key is a bare letter, so it takes the guarded route; otherwise typing a g in a box
    // would switch the grid.
    BindEditing(window, {QKeySequence(Qt::Key_G)}, commands.toggleGrid);

    // These four also act while the user types in a box or holds a mouse button. The functions are
    // copied, so they must be set before this call; a later change to commands has no effect.
    Bind(window, {QKeySequence(Qt::CTRL | Qt::Key_O)}, commands.open);
    Bind(window, {QKeySequence(Qt::CTRL | Qt::Key_G)}, commands.goToCell);
    Bind(window, {QKeySequence(Qt::Key_F1)}, commands.showShortcuts);
    Bind(window, {QKeySequence(Qt::Key_F2)}, commands.toggleOverview);
}

} // namespace elev::ui
