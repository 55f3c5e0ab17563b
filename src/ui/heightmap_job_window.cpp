/*
 * Builds the common lower part of the heightmap windows and ties its buttons to a HeightmapJob. A
 * derived window calls addForm() first, since that creates the job which running(), waitForJob(),
 * startJob(), reject() and closeEvent() use without a null check. keepChoicesOf() has to come
 * before keepChoicesIn(), which hands the stored key and controls on.
 */
#include "ui/heightmap_job_window.h"

#include "ui/heightmap_job.h"
#include "ui/remembered_choices.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace elev::ui {

HeightmapJobWindow::HeightmapJobWindow(QWidget* parent, const QString& objectName,
                                       const QString& title)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
}

HeightmapJobWindow::~HeightmapJobWindow() = default;

void HeightmapJobWindow::addForm(QLayout* form, const QString& action,
                                 std::function<void()> act) {
    bar_ = new QProgressBar(this);
    bar_->setAccessibleName(tr("Progress"));
    bar_->hide();
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    action_ = new QPushButton(action, this);
    action_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(action_);
    buttons->addWidget(cancel_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(bar_);
    all->addWidget(status_);
    all->addLayout(buttons);
    job_ = new HeightmapJob(bar_, this);
    connect(action_, &QPushButton::clicked, this, std::move(act));
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

void HeightmapJobWindow::keepChoicesOf(QString key, std::vector<QWidget*> controls) {
    choicesKey_ = std::move(key);
    choiceControls_ = std::move(controls);
}

void HeightmapJobWindow::keepChoicesIn(SettingsStore& store) {
    choices_ = std::make_unique<RememberedChoices>(store, choicesKey_, choiceControls_);
    choices_->restore();
}

bool HeightmapJobWindow::running() const {
    return job_->running();
}

void HeightmapJobWindow::waitForJob() {
    job_->wait();
}

void HeightmapJobWindow::startJob(const QString& doing,
                                  std::function<void(const HeightmapProgress&)> work,
                                  std::function<void()> finished) {
    // `choices_` stays null until keepChoicesIn() is called; a window without a store runs its job
    // all the same and remembers nothing.
    if (choices_)
        choices_->remember();
    status_->setText(doing);
    job_->start(std::move(work), std::move(finished));
}

void HeightmapJobWindow::reject() {
    if (job_->running())
        job_->cancel(); // the window stays, and tells how the work ended
    else
        QDialog::reject();
}

// Blocks the window's thread until the work next asks whether to go on and stops; wait() then runs
// the finished callback while the window still exists. The job has to be over before
// QDialog::closeEvent(), which calls reject() on a visible dialog: with work still running,
// reject() would only cancel it and leave the window open.
void HeightmapJobWindow::closeEvent(QCloseEvent* event) {
    if (job_->running()) {
        job_->cancel();
        job_->wait();
    }
    QDialog::closeEvent(event);
}

} // namespace elev::ui
