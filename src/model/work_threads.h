#pragma once

namespace elev {

// How many threads the core's work split over threads may use (reading and writing files,
// colouring, compressing pictures): every core, unless the program has set a limit, as the
// tool does for --threads.
unsigned WorkThreads();

// Sets the limit; 0 goes back to every core.
void SetWorkThreads(unsigned threads);

} // namespace elev
