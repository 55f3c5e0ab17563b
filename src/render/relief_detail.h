#pragma once

#include <vector>

// Which of its row kernels the relief shading runs. It picks the strongest the processor has
// when the program starts; tests choose a weaker one to check the others on the same machine.
namespace elev::relief_detail {

enum class ReliefKernels {
    Plain,  // the compiler's own loops
    Avx2,   // hand-written, eight cells at a time
    Avx512, // hand-written, sixteen cells at a time
};

// The kernels this processor can run, weakest first; the last is the one chosen at start.
std::vector<ReliefKernels> AvailableKernels();

// The kernels the shading runs from now on, on every thread. Only those the processor has
// are taken: false (and nothing changed) for the others.
bool UseKernels(ReliefKernels kernels);

const char* KernelsName(ReliefKernels kernels);

} // namespace elev::relief_detail
