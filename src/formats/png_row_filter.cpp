#include "formats/png_row_filter.h"

#include <algorithm>
#include <cstdlib>

// The filters' loops gain much from vectorising, which GCC leaves to -O3.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace elev::png {

namespace {

enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
constexpr int kFilters = 5;

inline uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int pa = std::abs(int(b) - int(c));
    const int pb = std::abs(int(a) - int(c));
    const int pc = std::abs(int(a) + int(b) - 2 * int(c));
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// What the heuristic weighs: the filtered byte taken as a signed number, by size.
inline uint32_t Weight(uint8_t v) { return v < 128 ? v : 256u - v; }

// Adds the weights of the five filters of a row to sums; the first pixel's bytes have zeros
// to their left.
void WeighFilters(const uint8_t* __restrict cur, const uint8_t* __restrict up, size_t n,
                  size_t bpp, uint64_t* sums) {
    uint32_t none = 0, sub = 0, upw = 0, avg = 0, pae = 0;
    for (size_t i = 0; i < bpp; ++i) {
        none += Weight(cur[i]);
        sub += Weight(cur[i]);
        upw += Weight(uint8_t(cur[i] - up[i]));
        avg += Weight(uint8_t(cur[i] - (up[i] >> 1)));
        pae += Weight(uint8_t(cur[i] - up[i]));
    }
    sums[0] += none;
    sums[1] += sub;
    sums[2] += upw;
    sums[3] += avg;
    sums[4] += pae;
    // In runs short enough that 32-bit sums cannot overflow.
    constexpr size_t kRun = size_t(1) << 16;
    for (size_t start = bpp; start < n; start += kRun) {
        const size_t end = std::min(n, start + kRun);
        none = sub = upw = avg = pae = 0;
        for (size_t i = start; i < end; ++i) {
            const uint8_t x = cur[i];
            const uint8_t a = cur[i - bpp];
            const uint8_t b = up[i];
            const uint8_t c = up[i - bpp];
            none += Weight(x);
            sub += Weight(uint8_t(x - a));
            upw += Weight(uint8_t(x - b));
            avg += Weight(uint8_t(x - uint8_t((unsigned(a) + unsigned(b)) >> 1)));
            pae += Weight(uint8_t(x - Paeth(a, b, c)));
        }
        sums[0] += none;
        sums[1] += sub;
        sums[2] += upw;
        sums[3] += avg;
        sums[4] += pae;
    }
}

void ApplyFilter(int filter, const uint8_t* __restrict cur, const uint8_t* __restrict up,
                 size_t n, size_t bpp, uint8_t* __restrict out) {
    switch (filter) {
    case kNone:
        std::memcpy(out, cur, n);
        return;
    case kSub:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = cur[i];
        for (size_t i = bpp; i < n; ++i)
            out[i] = uint8_t(cur[i] - cur[i - bpp]);
        return;
    case kUp:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(cur[i] - up[i]);
        return;
    case kAverage:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(cur[i] - (up[i] >> 1));
        for (size_t i = bpp; i < n; ++i)
            out[i] = uint8_t(cur[i] - uint8_t((unsigned(cur[i - bpp]) + unsigned(up[i])) >> 1));
        return;
    default:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(cur[i] - up[i]);
        for (size_t i = bpp; i < n; ++i)
            out[i] = uint8_t(cur[i] - Paeth(cur[i - bpp], up[i], up[i - bpp]));
        return;
    }
}

} // namespace

RowFilter::RowFilter(size_t rowBytes, size_t bytesPerPixel)
    : rowBytes_(rowBytes), bpp_(std::min(bytesPerPixel, rowBytes)), previous_(rowBytes, 0),
      current_(rowBytes), filtered_(rowBytes + 1) {}

void RowFilter::setPrevious(const uint8_t* row) {
    if (row)
        std::memcpy(previous_.data(), row, rowBytes_);
    else
        std::fill(previous_.begin(), previous_.end(), uint8_t(0));
}

const uint8_t* RowFilter::Filter() {
    uint64_t sums[kFilters] = {};
    WeighFilters(current_.data(), previous_.data(), rowBytes_, bpp_, sums);
    int best = 0;
    for (int f = 1; f < kFilters; ++f)
        if (sums[f] < sums[best])
            best = f;
    filtered_[0] = uint8_t(best);
    ApplyFilter(best, current_.data(), previous_.data(), rowBytes_, bpp_, filtered_.data() + 1);
    previous_.swap(current_);
    return filtered_.data();
}

} // namespace elev::png
