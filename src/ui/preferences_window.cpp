/*
 * Builds the Preferences dialog and moves its values between three places: the settings store, the
 * values in force (current_) and the boxes. The constructor reads the store into current_ and
 * fills the boxes from it. After that the boxes are only a draft: showing the window for editing
 * refills them from current_, and OK copies them to current_, writes the store, hides the window
 * and calls the callback.
 */
#include "ui/preferences_window.h"

#include "ui/main_window.h"
#include "ui/settings_store.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace elev::ui {
namespace {

// The range set here also bounds later setValue calls, which clamp to it, so it has to be in place
// before showValues() runs.
QSpinBox* NumberBox(QWidget* parent, const char* name, int low, int high, const QString& tip) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setToolTip(tip);
    return box;
}

} // namespace

PreferencesWindow::PreferencesWindow(QWidget* parent, SettingsStore& settings)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(&settings) {
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(false);
    UseCompactFont(this);

    using P = EditorPreferences;
    levels_ = NumberBox(this, "Pref_UndoLevels", P::kMinUndoLevels, P::kMaxUndoLevels,
                        QStringLiteral("How many changes Undo can take back; 1 keeps only "
                                       "the last one"));
    memory_ = NumberBox(this, "Pref_UndoMemory", P::kMinUndoMemoryMB, P::kMaxUndoMemoryMB,
                        QStringLiteral("The memory the undo history may take; the oldest "
                                       "changes are forgotten first"));
    journal_ = new QCheckBox(QStringLiteral("Keep a recovery journal of unsaved changes"), this);
    journal_->setObjectName(QStringLiteral("Pref_Journal"));
    journal_->setToolTip(QStringLiteral("After a crash the next start offers the changes back"));
    turnInPlace_ = new QCheckBox(QStringLiteral("Turn blocks in place"), this);
    turnInPlace_->setObjectName(QStringLiteral("Pref_TurnInPlace"));
    turnInPlace_->setToolTip(QStringLiteral(
        "Rotate and the flips move the heights with their cells: a turned block keeps its "
        "cells and gains no row of zero heights"));
    protect_ = new QCheckBox(QStringLiteral("Protect unsaved work"), this);
    protect_->setObjectName(QStringLiteral("Pref_ProtectUnsaved"));
    protect_->setToolTip(QStringLiteral(
        "The caption marks unsaved changes with a *, Exit, Open, a dropped map and Import "
        "heightmap ask before they give them up, and Save proposes the map's own file"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("Pref_OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Pref_Cancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take over Enter. With this off, Enter stays with OK even while Cancel has the focus.
    cancel_->setAutoDefault(false);

    auto* form = new QFormLayout;
    // The labels are the boxes' buddies, which also gives the boxes their accessible names.
    form->addRow(QStringLiteral("Undo levels"), levels_);
    form->addRow(QStringLiteral("Undo memory (MB)"), memory_);
    form->addRow(journal_);
    form->addRow(turnInPlace_);
    form->addRow(protect_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The last argument of each read is the fallback and repeats the initial value in
    // EditorPreferences, so the two must be changed together.
    current_.undoLevels =
        settings_->wholeNumber(kUndoLevels, P::kMinUndoLevels, P::kMaxUndoLevels, 1);
    current_.undoMemoryMB =
        settings_->wholeNumber(kUndoMemory, P::kMinUndoMemoryMB, P::kMaxUndoMemoryMB, 512);
    current_.recoveryJournal = settings_->flag(kRecoveryJournal, true);
    current_.turnBlocksInPlace = settings_->flag(kTurnBlocksInPlace, false);
    current_.protectUnsavedWork = settings_->flag(kProtectUnsavedWork, false);
    // Without this, takeValues() called before the window was ever shown would store the boxes'
    // initial state, such as 1 MB of undo memory instead of 512.
    showValues();

    connect(ok_, &QPushButton::clicked, this, &PreferencesWindow::takeValues);
    // Cancel leaves the edited numbers in the boxes; they are dropped when showForEditing() next
    // refills them.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
}

// The boxes and buttons are children of the window, so Qt deletes them with it; the settings store
// is not owned here.
PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::showValues() {
    levels_->setValue(current_.undoLevels);
    memory_->setValue(current_.undoMemoryMB);
    journal_->setChecked(current_.recoveryJournal);
    turnInPlace_->setChecked(current_.turnBlocksInPlace);
    protect_->setChecked(current_.protectUnsavedWork);
}

// Calling this while the window is already open also resets the boxes, discarding edits not yet
// confirmed. Raising and activating matter in that case, as show() alone does nothing for a window
// that is visible but covered.
void PreferencesWindow::showForEditing() {
    showValues();
    show();
    raise();
    activateWindow();
    levels_->setFocus();
}

void PreferencesWindow::takeValues() {
    levels_->interpretText(); // a number still being typed counts
    memory_->interpretText();
    current_.undoLevels = levels_->value();
    current_.undoMemoryMB = memory_->value();
    current_.recoveryJournal = journal_->isChecked();
    current_.turnBlocksInPlace = turnInPlace_->isChecked();
    current_.protectUnsavedWork = protect_->isChecked();
    // Every key is written on each OK, changed or not, so a fallback value becomes a stored one
    // the first time OK is pressed.
    settings_->setValue(kUndoLevels, QString::number(current_.undoLevels));
    settings_->setValue(kUndoMemory, QString::number(current_.undoMemoryMB));
    settings_->setFlag(kRecoveryJournal, current_.recoveryJournal);
    settings_->setFlag(kTurnBlocksInPlace, current_.turnBlocksInPlace);
    settings_->setFlag(kProtectUnsavedWork, current_.protectUnsavedWork);
    // The callback runs last, when current_ is complete and the writes have been made, so
    // preferences() already agrees with its argument. It is called even if nothing changed; the
    // test is needed because calling an empty std::function throws.
    hide();
    if (applied)
        applied(current_);
}

} // namespace elev::ui
