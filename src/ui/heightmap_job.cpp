/*
 * Runs one piece of work on a std::thread and follows it from the window's thread. start() resets
 * the shared atomics and launches both the thread and a 30 ms timer; the worker writes the share
 * done and the end flag, and poll() reads them. Both poll() and wait() finish through end(), which
 * joins the thread and then calls the callback. start() needs running() to be false, because
 * assigning over a joinable std::thread terminates the program.
 */
#include "ui/heightmap_job.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

namespace elev::ui {

std::string TypedPath(const QLineEdit* box) {
    const QString typed = box->text().trimmed();
    return typed.isEmpty() ? std::string()
                           : QFile::encodeName(QFileInfo(typed).absoluteFilePath()).toStdString();
}

HeightmapJob::HeightmapJob(QProgressBar* bar, QObject* parent) : QObject(parent), bar_(bar) {
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &HeightmapJob::poll);
}

HeightmapJob::~HeightmapJob() {
    // Destroying a joinable std::thread would also terminate the program, so the work is cancelled
    // and joined here; `finished_` is not called.
    if (thread_.joinable()) {
        cancelled_ = true;
        thread_.join();
    }
}

void HeightmapJob::start(std::function<void(const HeightmapProgress&)> work,
                         std::function<void()> finished) {
    done_ = 0;
    cancelled_ = false;
    ended_ = false;
    finished_ = std::move(finished);
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bar_->hide();
    clock_.start();
    thread_ = std::thread([this, work = std::move(work), hook = reportHook] {
        work([this, &hook](double done) {
            done_ = done;
            if (hook)
                hook([this] { return cancelled_.load(); });
            return !cancelled_.load();
        });
        ended_ = true;
    });
    timer_.start();
}

void HeightmapJob::poll() {
    if (ended_) {
        end();
        return;
    }
    if (clock_.elapsed() >= kShowBarAfterMs) {
        bar_->show();
        bar_->setValue(int(done_.load() * 1000));
    }
}

void HeightmapJob::wait() {
    if (!thread_.joinable())
        return;
    thread_.join();
    end();
}

void HeightmapJob::end() {
    timer_.stop();
    if (thread_.joinable())
        thread_.join();
    bar_->hide();
    if (finished_) {
        // Moved out before the call, so that the callback may itself start a new job and set
        // `finished_` again.
        auto finished = std::move(finished_);
        finished_ = nullptr;
        finished();
    }
}

} // namespace elev::ui
