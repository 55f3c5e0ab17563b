#pragma once

#include "formats/float_heightmap.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;

namespace elev::ui {

class HeightmapJob;
class RememberedChoices;
class SettingsStore;

// What the Export and Import heightmap windows share: a modal window whose form of choices
// starts a HeightmapJob. Under the form stand the progress bar, a line that tells how the
// work went, and the window's action button beside Cancel. Escape and Cancel stop running
// work and keep the window, else close it; the close box stops the work and waits for it.
// The choices made in the form are kept in the settings store from one run to the next.
class HeightmapJobWindow : public QDialog {
    Q_OBJECT
  public:
    ~HeightmapJobWindow() override;

    // The choices are kept in `store`: those of the last run are put into the controls now,
    // and the window's choices are stored each time they are used.
    void keepChoicesIn(SettingsStore& store);

    bool running() const;
    // Waits for running work to end (the tests' way of letting it finish), then tells how it
    // went.
    void waitForJob();

    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return bar_; }
    QLabel* statusLabel() const { return status_; }

  protected:
    HeightmapJobWindow(QWidget* parent, const QString& objectName, const QString& title);

    // Puts the form above the bar, the status line and the buttons, which are made here,
    // after the form's controls, so that the keyboard reaches them last. `action` is the
    // default button's caption; a click on it runs `act`.
    void addForm(QLayout* form, const QString& action, std::function<void()> act);
    // The controls whose choices are kept, under the settings key `key`.
    void keepChoicesOf(QString key, std::vector<QWidget*> controls);

    // Stores the choices, tells `doing` in the status line and runs `work` on a thread of
    // its own; `finished` runs on the window's thread once it has ended.
    void startJob(const QString& doing, std::function<void(const HeightmapProgress&)> work,
                  std::function<void()> finished);

    QPushButton* actionButton() const { return action_; }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* action_ = nullptr;
    QPushButton* cancel_ = nullptr;
    HeightmapJob* job_ = nullptr;
    QString choicesKey_;
    std::vector<QWidget*> choiceControls_;
    std::unique_ptr<RememberedChoices> choices_;
};

} // namespace elev::ui
