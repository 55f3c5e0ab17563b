#pragma once

// Lines of the text formats end in CR LF; a lone CR is part of the line.

#include <cstddef>
#include <cstring>

namespace elev {

// Where the line that starts at p ends: the CR of its CR LF, which the caller guarantees
// exists before end.
inline const char* CrlfLineEnd(const char* p, const char* end) {
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (p[1] == '\n')
            return p;
        ++p;
    }
}

} // namespace elev
