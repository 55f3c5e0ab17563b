#include "model/cell_copy.h"

#include <cstring>
#include <system_error>
#include <thread>

namespace elev {

namespace {
// Below this a second thread costs more than it saves.
constexpr size_t kSplitBytes = size_t(4) << 20;
} // namespace

void CopyCells(Cell* to, const Cell* from, size_t count) {
    if (count == 0)
        return; // an empty run may come with null pointers, which memcpy must not see
    const size_t bytes = count * sizeof(Cell);
    if (bytes < kSplitBytes) {
        std::memcpy(to, from, bytes);
        return;
    }
    const size_t half = count / 2;
    try {
        std::thread upper(
            [=] { std::memcpy(to + half, from + half, (count - half) * sizeof(Cell)); });
        std::memcpy(to, from, half * sizeof(Cell));
        upper.join();
    } catch (const std::system_error&) {
        // No thread to be had: copy on this one.
        std::memcpy(to, from, bytes);
    }
}

} // namespace elev
