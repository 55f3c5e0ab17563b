#include "formats/float_heightmap.h"

#include "formats/map_picture_rows.h"
#include "model/rounding.h"
#include "model/split_work.h"
#include "model/work_crew.h"
#include "model/work_threads.h"

#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>
#include <memory>

namespace elev {

namespace {

constexpr int32_t kProgressRows = 256;

// Rows in bands of kProgressRows, on the core's threads.
template <typename Band> void EachBand(int32_t rows, const Band& band) {
    const size_t bands = size_t(rows + kProgressRows - 1) / size_t(kProgressRows);
    RunOnThreads(bands, WorkThreads(), [&](size_t i, unsigned) {
        const int32_t first = int32_t(i) * kProgressRows;
        band(first, std::min(rows, first + kProgressRows));
    });
}

// nearest(x) for |x| < 2^51 without a branch: adding and taking away 1.5 * 2^52 leaves x
// rounded to a whole number in the machine's rounding, nearest with ties to even (the
// compiler may not fold the two, floating-point addition not being associative).
inline double NearestFast(double x) {
    constexpr double kShift = 6755399441055744.0;
    return (x + kShift) - kShift;
}

bool NativeIs(ByteOrder order) {
    return (order == ByteOrder::Little) == (std::endian::native == std::endian::little);
}

void SwapWords(uint16_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i)
        words[i] = __builtin_bswap16(words[i]);
}

void SwapWords(uint32_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i)
        words[i] = __builtin_bswap32(words[i]);
}

// The bytes of `samples` in the byte order `order`, the samples turned in place to it when it
// is not the machine's own.
template <typename Word, typename Sample>
std::string_view RawBytesOf(std::vector<Sample>& samples, ByteOrder order) {
    static_assert(sizeof(Word) == sizeof(Sample));
    if (!NativeIs(order))
        SwapWords(reinterpret_cast<Word*>(samples.data()), samples.size());
    return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(Sample)};
}

} // namespace

float FloatOfHeight(int32_t height) {
    return float(double(height) / 100.0);
}

std::optional<int32_t> HeightOfFloat(double value) {
    const double scaled = value * 100.0;
    const double h = std::fabs(scaled) < 1e15 ? NearestFast(scaled) : nearest(scaled);
    if (!(h >= double(INT32_MIN) && h <= double(INT32_MAX)))
        return std::nullopt;
    return int32_t(h);
}

FloatRows FloatRowsOfHeights(const CellGrid& map, const PictureLayout& layout,
                             const PictureSize& padTo, bool holesAsNodata) {
    FloatRows rows;
    rows.width = padTo.width;
    rows.height = padTo.height;
    const CellGrid* m = &map;
    // The writers ask for one band after the other: their threads are started once, no more
    // of them than there are rows.
    const auto crew = std::make_shared<WorkCrew>(
        unsigned(std::min<int64_t>(WorkThreads(), std::max<int64_t>(1, padTo.height))));
    rows.fill = [m, layout, padTo, holesAsNodata, crew](int32_t first, int32_t count, float* out) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        crew->Run(size_t(count), [&](size_t i) {
            const int32_t r = first + int32_t(i);
            float* s = out + i * size_t(padTo.width);
            if (holesAsNodata)
                FillPictureRow(*m, layout, padTo.width, r, s, [nan](const Cell& cell) {
                    return cell.hole ? nan : FloatOfHeight(cell.height);
                });
            else
                FillPictureRow(*m, layout, padTo.width, r, s,
                               [](const Cell& cell) { return FloatOfHeight(cell.height); });
        });
    };
    return rows;
}

std::string_view RawFloatBytes(FloatPicture& picture, ByteOrder order) {
    return RawBytesOf<uint32_t>(picture.samples, order);
}

std::string_view RawSamplesIn(GrayPicture& picture, ByteOrder order) {
    return RawBytesOf<uint16_t>(picture.samples, order);
}

int64_t CountHeightsOutside(const FloatPicture& picture, const std::optional<double>& nodata) {
    // 100 * v must round into the 32-bit range: |v| below about 21474836.475.
    constexpr double kLow = (double(INT32_MIN) - 0.5) / 100.0;
    constexpr double kHigh = (double(INT32_MAX) + 0.5) / 100.0;
    std::atomic<int64_t> outside{0};
    EachBand(picture.height, [&](int32_t first, int32_t end) {
        int64_t here = 0;
        const float* v = picture.samples.data() + size_t(first) * size_t(picture.width);
        const float* last = picture.samples.data() + size_t(end) * size_t(picture.width);
        for (; v != last; ++v)
            if (!IsNodata(*v, nodata) && !(double(*v) > kLow && double(*v) < kHigh))
                here += !HeightOfFloat(*v).has_value();
        outside += here;
    });
    return outside;
}

void WriteFloatHeights(const FloatPicture& picture, const std::optional<double>& nodata,
                       CellGrid& map) {
    const size_t width = size_t(picture.width);
    EachBand(picture.height, [&](int32_t first, int32_t end) {
        for (int32_t row = first; row < end; ++row) {
            Cell* c = map.row(map.maxY() - row) + (width - 1);
            const float* s = picture.samples.data() + size_t(row) * width;
            for (size_t col = 0; col < width; ++col, --c) {
                const float v = s[col];
                if (IsNodata(v, nodata)) {
                    c->height = 0;
                    c->hole = true;
                    continue;
                }
                const auto h = HeightOfFloat(v);
                c->height = h ? *h : v < 0 ? INT32_MIN : INT32_MAX;
            }
        }
    });
}

} // namespace elev
