/*
 * Draws a percentage over itself on one terminal line, driven by the callback that the work calls.
 */
#include "cli/terminal_progress.h"

#include <cstdio>
#include <unistd.h>

namespace elev::cli {

TerminalProgress::TerminalProgress(std::string what)
    : what_(std::move(what)), terminal_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

TerminalProgress::~TerminalProgress() {
    if (shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

HeightmapProgress TerminalProgress::callback() {
    if (!terminal_)
        return {};
    // Captures this, so the object must outlive any use of the callback.
    return [this](double done) {
        show(done);
        return true;
    };
}

void TerminalProgress::show(double done) {
    // Cut down, not rounded: 0.429 gives 42.
    const int percent = int(done * 100);
    if (percent == percent_)
        return;
    // percent_ is not updated on this return, so the same percentage can still be drawn once the
    // half second is over.
    if (!shown_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500))
        return;
    shown_ = true;
    percent_ = percent;
    std::fprintf(stderr, "\relevdump: %s %d%%", what_.c_str(), percent);
    std::fflush(stderr);
}

} // namespace elev::cli
