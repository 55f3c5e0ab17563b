#pragma once

#include "formats/float_heightmap.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class QLineEdit;
class QProgressBar;

namespace elev::ui {

// The file named in a path box, made absolute and in the file system's encoding; empty when the
// box holds nothing but blanks.
std::string TypedPath(const QLineEdit* box);

// A long import or export run on a thread of its own, so that its window stays responsive:
// the work reports its progress and asks whether to go on through a HeightmapProgress. The
// bar shows once the work has taken half a second; cancel() makes the next question answer
// stop. `finished` runs on the window's thread when the work has ended.
class HeightmapJob : public QObject {
    Q_OBJECT
  public:
    static constexpr int kShowBarAfterMs = 500;

    HeightmapJob(QProgressBar* bar, QObject* parent);
    ~HeightmapJob() override;

    void start(std::function<void(const HeightmapProgress&)> work, std::function<void()> finished);
    bool running() const { return thread_.joinable(); }
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // Waits for the work to end (after cancel(), soon), then runs `finished`.
    void wait();

    // For tests: the work of a job started while this is set calls it at each progress report
    // (on the work's thread, after the share done is taken and before the report is answered)
    // with a way to ask whether cancel() has come, so that a test can hold the work at its
    // first report until it is cancelled. The program never sets it.
    using ReportHook = std::function<void(const std::function<bool()>& cancelled)>;
    static inline ReportHook reportHook;

  private:
    void poll();
    void end();

    QProgressBar* bar_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::thread thread_;
    std::atomic<double> done_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> ended_{false};
    std::function<void()> finished_;
};

} // namespace elev::ui
