#include "formats/png_row_filter.h"

#include <algorithm>
#include <cstdlib>
#if defined(__SSE2__) && defined(__x86_64__)
#define ELEV_ROW_FILTER_SSE2 1
#include <emmintrin.h>
#endif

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

#ifdef ELEV_ROW_FILTER_SSE2
// The Paeth predictor of 16 bytes at once, in 16-bit lanes.
inline __m128i PaethOf(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const auto half = [&](__m128i a16, __m128i b16, __m128i c16) {
        const __m128i bc = _mm_sub_epi16(b16, c16); // p - a
        const __m128i ac = _mm_sub_epi16(a16, c16); // p - b
        const __m128i abc = _mm_add_epi16(bc, ac);  // p - c
        const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
        const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
        const __m128i pc = _mm_max_epi16(abc, _mm_sub_epi16(zero, abc));
        // a when pa <= pb and pa <= pc, else b when pb <= pc, else c.
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i notB = _mm_cmpgt_epi16(pb, pc);
        const __m128i bOrC = _mm_or_si128(_mm_and_si128(notB, c16), _mm_andnot_si128(notB, b16));
        return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a16));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                            _mm_unpacklo_epi8(c, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                            _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(lo, hi);
}

// Weight() of 16 bytes summed into two 64-bit lanes: the smaller of v and -v is |v| as a
// signed byte.
inline __m128i WeighBytes(__m128i v) {
    const __m128i w = _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
    return _mm_sad_epu8(w, _mm_setzero_si128());
}

inline uint64_t SumOf(__m128i sums) {
    return uint64_t(_mm_cvtsi128_si64(sums)) +
           uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// Makes the five filtered forms of a row in one pass, each after its filter byte in rows[f],
// and adds each one's weight to sums[f]; the first pixel's bytes have zeros to their left.
void FilterAllWays(const uint8_t* __restrict cur, const uint8_t* __restrict up, size_t n,
                   size_t bpp, uint8_t* const* rows, uint64_t* sums) {
    uint8_t* __restrict none = rows[kNone] + 1;
    uint8_t* __restrict sub = rows[kSub] + 1;
    uint8_t* __restrict upf = rows[kUp] + 1;
    uint8_t* __restrict avg = rows[kAverage] + 1;
    uint8_t* __restrict pae = rows[kPaeth] + 1;
    size_t i = 0;
    for (; i < bpp; ++i) {
        const uint8_t x = cur[i], b = up[i];
        none[i] = x;
        sub[i] = x;
        upf[i] = uint8_t(x - b);
        avg[i] = uint8_t(x - (b >> 1));
        pae[i] = uint8_t(x - b);
    }
#ifdef ELEV_ROW_FILTER_SSE2
    __m128i s[kFilters];
    for (__m128i& v : s)
        v = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i - bpp));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + i - bpp));
        // (a + b) >> 1: the rounded-up average less the bit it rounded up by.
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        const __m128i f[kFilters] = {x, _mm_sub_epi8(x, a), _mm_sub_epi8(x, b),
                                     _mm_sub_epi8(x, mean), _mm_sub_epi8(x, PaethOf(a, b, c))};
        uint8_t* const out[kFilters] = {none, sub, upf, avg, pae};
        for (int k = 0; k < kFilters; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[k] + i), f[k]);
            s[k] = _mm_add_epi64(s[k], WeighBytes(f[k]));
        }
    }
    for (int k = 0; k < kFilters; ++k)
        sums[k] += SumOf(s[k]);
#endif
    for (; i < n; ++i) {
        const uint8_t x = cur[i], a = cur[i - bpp], b = up[i], c = up[i - bpp];
        none[i] = x;
        sub[i] = uint8_t(x - a);
        upf[i] = uint8_t(x - b);
        avg[i] = uint8_t(x - uint8_t((unsigned(a) + unsigned(b)) >> 1));
        pae[i] = uint8_t(x - Paeth(a, b, c));
    }
    // The first pixel's bytes and the scalar tail are weighed here.
    const size_t vectorFrom = std::min(bpp, n);
#ifdef ELEV_ROW_FILTER_SSE2
    const size_t vectorEnd = vectorFrom + (n - vectorFrom) / 16 * 16;
#else
    const size_t vectorEnd = vectorFrom;
#endif
    for (int k = 0; k < kFilters; ++k) {
        const uint8_t* r = rows[k] + 1;
        uint64_t w = 0;
        for (size_t j = 0; j < vectorFrom; ++j)
            w += Weight(r[j]);
        for (size_t j = vectorEnd; j < n; ++j)
            w += Weight(r[j]);
        sums[k] += w;
    }
}

} // namespace

RowFilter::RowFilter(size_t rowBytes, size_t bytesPerPixel, bool adaptive)
    : rowBytes_(rowBytes), bpp_(std::min(bytesPerPixel, rowBytes)), adaptive_(adaptive),
      previous_(rowBytes + 1, 0), current_(rowBytes + 1),
      filtered_(adaptive ? kFilters * (rowBytes + 1) : 0) {}

void RowFilter::setPrevious(const uint8_t* row) {
    if (row)
        std::memcpy(previous_.data() + 1, row, rowBytes_);
    else
        std::fill(previous_.begin(), previous_.end(), uint8_t(0));
}

const uint8_t* RowFilter::Filter() {
    if (!adaptive_) {
        // The raw row is its own filtered form, after the byte in front of it.
        current_[0] = kNone;
        return current_.data();
    }
    uint8_t* rows[kFilters];
    for (int f = 0; f < kFilters; ++f)
        rows[f] = filtered_.data() + size_t(f) * (rowBytes_ + 1);
    uint64_t sums[kFilters] = {};
    FilterAllWays(current_.data() + 1, previous_.data() + 1, rowBytes_, bpp_, rows, sums);
    int best = 0;
    for (int f = 1; f < kFilters; ++f)
        if (sums[f] < sums[best])
            best = f;
    rows[best][0] = uint8_t(best);
    previous_.swap(current_);
    return rows[best];
}

} // namespace elev::png
