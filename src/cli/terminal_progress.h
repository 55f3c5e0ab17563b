#pragma once

#include "formats/float_heightmap.h"

#include <chrono>
#include <string>

namespace elev::cli {

// A progress line on standard error, when it is a terminal: "elevdump: WHAT 42%", shown once
// the work has taken half a second and rewritten as it goes; erased when the object goes.
class TerminalProgress {
  public:
    explicit TerminalProgress(std::string what);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The progress to hand to the work; it never stops it.
    HeightmapProgress callback();

  private:
    void show(double done);

    std::string what_;
    bool terminal_ = false;
    bool shown_ = false;
    int percent_ = -1;
    std::chrono::steady_clock::time_point start_;
};

} // namespace elev::cli
