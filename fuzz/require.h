#pragma once

#include <cstdlib>

// A property the fuzz targets check: a failed one aborts, so that libFuzzer (or the corpus
// replay) reports the input that broke it.
inline void Require(bool condition) {
    if (!condition)
        std::abort();
}
