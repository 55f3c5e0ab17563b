#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace elev::ui {

class SettingsStore;

// What the Preferences window sets. The defaults keep the editor as it always was: one level
// of undo, and a recovery journal of the unsaved changes.
struct EditorPreferences {
    static constexpr int kMinUndoLevels = 1;
    static constexpr int kMaxUndoLevels = 1000;
    static constexpr int kMinUndoMemoryMB = 1;
    static constexpr int kMaxUndoMemoryMB = 1 << 20;

    int undoLevels = 1;
    int undoMemoryMB = 512;
    bool recoveryJournal = true;
    // Rotate and the flips move every field with its cell (off: heights move by the cells'
    // corners and the block grows by a row or column).
    bool turnBlocksInPlace = false;
    // The caption marks unsaved changes, and what would replace them asks first; the Save dialog
    // proposes the map's own file and asks before writing over another one.
    bool protectUnsavedWork = false;

    friend bool operator==(const EditorPreferences&, const EditorPreferences&) = default;
};

// The Preferences window (Ctrl+,): the number of undo levels, the memory the undo history may
// take, whether a recovery journal is kept, whether blocks turn in place and whether unsaved work
// is protected. OK stores the values under keys of their own and hands them to `applied`; Cancel
// and the close box leave everything as it was. Modeless, hidden rather than destroyed.
class PreferencesWindow : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kUndoLevels = QStringLiteral("Undo_Levels");
    static inline const QString kUndoMemory = QStringLiteral("Undo_Memory_MB");
    static inline const QString kRecoveryJournal = QStringLiteral("Recovery_Journal");
    static inline const QString kTurnBlocksInPlace = QStringLiteral("Turn_Blocks_In_Place");
    static inline const QString kProtectUnsavedWork = QStringLiteral("Protect_Unsaved_Work");

    // The values are read from and stored in `settings`, which outlives the window.
    PreferencesWindow(QWidget* parent, SettingsStore& settings);
    ~PreferencesWindow() override;

    // The values in force: what was stored (a missing or unreadable value gives its default),
    // or what OK last took.
    const EditorPreferences& preferences() const { return current_; }
    std::function<void(const EditorPreferences&)> applied;

    // Shown with the boxes holding the values in force.
    void showForEditing();
    // OK: the boxes' values are stored, put in force and handed on; the window hides.
    void takeValues();

    QSpinBox* undoLevelsBox() const { return levels_; }
    QSpinBox* undoMemoryBox() const { return memory_; }
    QCheckBox* journalBox() const { return journal_; }
    QCheckBox* turnInPlaceBox() const { return turnInPlace_; }
    QCheckBox* protectBox() const { return protect_; }

  private:
    void showValues();

    // The editor's store: a write refused here does not count against a later write, since
    // the store judges each write on its own.
    SettingsStore* settings_;
    EditorPreferences current_;
    QSpinBox* levels_;
    QSpinBox* memory_;
    QCheckBox* journal_;
    QCheckBox* turnInPlace_;
    QCheckBox* protect_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace elev::ui
