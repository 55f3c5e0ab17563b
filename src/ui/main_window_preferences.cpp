// The Preferences window (Ctrl+,) wired in: its values in force from the start, and again
// after each OK.

#include "ui/main_window.h"
#include "ui/preferences_window.h"
#include "ui/recovery_journal_keeper.h"

#include <QKeySequence>
#include <QShortcut>

namespace elev::ui {

void MainWindow::setUpPreferences() {
    preferences_ = new PreferencesWindow(this, *settings_);
    preferences_->applied = [this](const EditorPreferences& p) { applyPreferences(p); };
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    connect(open, &QShortcut::activated, preferences_, &PreferencesWindow::showForEditing);
    applyPreferences(preferences_->preferences());
}

void MainWindow::applyPreferences(const EditorPreferences& p) {
    session_.setUndoLimits(size_t(p.undoLevels), size_t(p.undoMemoryMB) << 20);
    if (journal_)
        journal_->setEnabled(p.recoveryJournal);
    session_.setTurnInPlace(p.turnBlocksInPlace);
    protectUnsaved_ = p.protectUnsavedWork;
    showUnsavedMark();
}

} // namespace elev::ui
