#include "formats/png_writer.h"

#include "formats/png_row_filter.h"
#include "model/split_work.h"
#include "model/work_threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
#include <zlib.h>

// The loops that turn pixels into rows gain from vectorising, which GCC leaves to -O3.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace elev {

namespace {

// Each band is compressed in the way, of these, that makes its first kSampleBytes of filtered
// rows smallest: runs of equal bytes only (fast, and best for heights and flat areas of
// colour), zlib's fast level (colour gradients), or, when it packs the sample smaller by more
// than 1.5 %, the default level with the strategy for filtered rows, as libpng deflates
// (patterns that repeat far apart). With the per-row filter choice the files come out no
// larger than those of tools that deflate every picture at the default level, mostly in a
// fraction of the time.
struct Compression {
    int level;
    int strategy;
    double weight; // the sample's size counts this many times
};
constexpr Compression kWays[] = {
    {3, Z_RLE, 1.0}, {3, Z_DEFAULT_STRATEGY, 1.0}, {6, Z_FILTERED, 1.015}};
constexpr size_t kSampleBytes = size_t(1) << 14;
constexpr size_t kWindowBytes = 32768;
constexpr size_t kOutChunk = 64 * 1024;
constexpr const char* kNoMemory = "not enough free memory for the picture";

void PutBigEndian32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A chunk's length, type, data and CRC.
void AppendChunk(std::string& out, const char* type, const uint8_t* data, uint32_t length) {
    uint8_t head[8];
    PutBigEndian32(head, length);
    std::memcpy(head + 4, type, 4);
    out.append(reinterpret_cast<const char*>(head), 8);
    if (length > 0)
        out.append(reinterpret_cast<const char*>(data), length);
    uLong crc = crc32(0L, head + 4, 4);
    if (length > 0) // zlib takes no data as asking for the CRC's starting value
        crc = crc32(crc, data, length);
    uint8_t tail[4];
    PutBigEndian32(tail, uint32_t(crc));
    out.append(reinterpret_cast<const char*>(tail), 4);
}

using png::RowFilter;

struct Band {
    int32_t firstRow = 0;
    int32_t endRow = 0;
    std::string chunks; // the IDAT chunks of the band, ready to append
    uLong adler = 1;    // of the band's filtered bytes
    uint64_t length = 0;
    bool done = false;
};

class BandWriter {
public:
    BandWriter(const PngShape& shape, const PngRowSource& rows)
        : rows_(rows), rowBytes_(size_t(shape.width) * size_t(shape.channels) *
                                 size_t(shape.bitDepth / 8)),
          filter_(rowBytes_, size_t(shape.channels) * size_t(shape.bitDepth / 8),
                  !shape.categorical) {}

    ~BandWriter() {
        for (Way& w : ways_)
            if (w.started)
                deflateEnd(&w.z);
    }

    // Compresses the band into its IDAT chunks; false with the reason when it cannot.
    bool Write(Band& band, bool first, bool last, std::string& error) {
        PrimeWithRowsBefore(band.firstRow);
        // The band's first rows, filtered, try each way of compressing.
        sample_.clear();
        int32_t y = band.firstRow;
        for (; y < band.endRow && sample_.size() < kSampleBytes; ++y) {
            rows_(y, filter_.current());
            const uint8_t* f = filter_.Filter();
            sample_.insert(sample_.end(), f, f + rowBytes_ + 1);
        }
        band.adler = adler32(band.adler, sample_.data(), uInt(sample_.size()));
        band.length += sample_.size();
        const size_t tried = std::min(sample_.size(), 2 * kSampleBytes);
        Way* way = Choose(tried, first, error);
        if (!way)
            return false;
        // The way chosen goes on from where its trial stopped.
        std::string& out = band.chunks;
        out.swap(way->out);
        if (!Deflate(way->z, sample_.data() + tried, sample_.size() - tried, Z_NO_FLUSH, out)) {
            error = "the picture could not be compressed";
            return false;
        }
        for (; y < band.endRow; ++y) {
            rows_(y, filter_.current());
            const uint8_t* f = filter_.Filter();
            band.adler = adler32(band.adler, f, uInt(rowBytes_ + 1));
            band.length += rowBytes_ + 1;
            if (!Deflate(way->z, f, rowBytes_ + 1, Z_NO_FLUSH, out)) {
                error = "the picture could not be compressed";
                return false;
            }
        }
        if (!Deflate(way->z, nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH, out)) {
            error = "the picture could not be compressed";
            return false;
        }
        const size_t data = out.size() - 8;
        PutBigEndian32(reinterpret_cast<uint8_t*>(out.data()), uint32_t(data));
        std::memcpy(out.data() + 4, "IDAT", 4);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + 4), uInt(data + 4));
        uint8_t tail[4];
        PutBigEndian32(tail, uint32_t(crc));
        out.append(reinterpret_cast<const char*>(tail), 4);
        return true;
    }

private:
    // A way of compressing on a zlib stream of its own, kept for all the thread's bands, and
    // what it gave of the band so far.
    struct Way {
        z_stream z{};
        bool started = false;
        std::string out;
    };

    // Starts the stream of kWays[w] afresh, with the rows before the band as its dictionary.
    bool Start(size_t w) {
        Way& way = ways_[w];
        if (!way.started) {
            if (deflateInit2(&way.z, kWays[w].level, Z_DEFLATED, -15, 8, kWays[w].strategy) !=
                Z_OK)
                return false;
            way.started = true;
        } else if (deflateReset(&way.z) != Z_OK) {
            return false;
        }
        if (!dictionary_.empty()) {
            const size_t keep = std::min(kWindowBytes, dictionary_.size());
            deflateSetDictionary(&way.z, dictionary_.data() + dictionary_.size() - keep,
                                 uInt(keep));
        }
        return true;
    }

    // Each way takes the first `tried` bytes of the sample on its own stream; the one whose
    // output would be smallest, as weighed, if flushed there is chosen (the earlier on a tie).
    // Its stream is left unflushed, so that the band is the same as if compressed in one go.
    Way* Choose(size_t tried, bool first, std::string& error) {
        size_t best = 0;
        double bestWeighed = 0;
        for (size_t w = 0; w < std::size(kWays); ++w) {
            Way& way = ways_[w];
            if (!Start(w)) {
                error = kNoMemory;
                return nullptr;
            }
            way.out.assign(8, '\0'); // the chunk's length and type, filled in at the end
            if (first) {
                // The zlib header: deflate with a 32 KiB window, a fast level, no preset
                // dictionary.
                way.out.push_back(char(0x78));
                way.out.push_back(char(0x5e));
            }
            if (!Deflate(way.z, sample_.data(), tried, Z_NO_FLUSH, way.out)) {
                error = "the picture could not be compressed";
                return nullptr;
            }
            // Measured on a copy of the stream, flushed.
            z_stream probe{};
            if (deflateCopy(&probe, &way.z) != Z_OK) {
                error = kNoMemory;
                return nullptr;
            }
            flushed_.clear();
            const bool measured = Deflate(probe, nullptr, 0, Z_SYNC_FLUSH, flushed_);
            deflateEnd(&probe);
            if (!measured) {
                error = "the picture could not be compressed";
                return nullptr;
            }
            const double weighed =
                double(way.out.size() - 8 + flushed_.size() - (first ? 2 : 0)) * kWays[w].weight;
            if (w == 0 || weighed < bestWeighed) {
                bestWeighed = weighed;
                best = w;
            }
        }
        return &ways_[best];
    }

    // Gives the compressor the last 32 KiB of filtered rows before the band, as the stream
    // holds them, and sets the row above the band's first.
    void PrimeWithRowsBefore(int32_t firstRow) {
        const size_t rowsWanted = (kWindowBytes + rowBytes_) / (rowBytes_ + 1);
        const int32_t from = int32_t(std::max<int64_t>(0, int64_t(firstRow) - int64_t(rowsWanted)));
        if (from == 0)
            filter_.setPrevious(nullptr);
        else {
            rows_(from - 1, filter_.current());
            filter_.setPrevious(filter_.current());
        }
        dictionary_.clear();
        for (int32_t y = from; y < firstRow; ++y) {
            rows_(y, filter_.current());
            const uint8_t* f = filter_.Filter();
            const size_t take = std::min(rowBytes_ + 1, kWindowBytes);
            dictionary_.insert(dictionary_.end(), f + rowBytes_ + 1 - take, f + rowBytes_ + 1);
            if (dictionary_.size() > 2 * kWindowBytes)
                dictionary_.erase(dictionary_.begin(), dictionary_.end() - ptrdiff_t(kWindowBytes));
        }
    }

    bool Deflate(z_stream& z, const uint8_t* data, size_t length, int flush, std::string& out) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(length);
        for (;;) {
            z.next_out = outChunk_.data();
            z.avail_out = uInt(outChunk_.size());
            const int r = deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(outChunk_.data()),
                       outChunk_.size() - z.avail_out);
            if (r == Z_STREAM_ERROR)
                return false;
            if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_out != 0)
                return true;
        }
    }

    const PngRowSource& rows_;
    size_t rowBytes_;
    RowFilter filter_;
    Way ways_[std::size(kWays)];
    std::vector<uint8_t> dictionary_;
    std::vector<uint8_t> sample_;
    std::string flushed_;
    std::vector<uint8_t> outChunk_ = std::vector<uint8_t>(kOutChunk);
};

} // namespace

unsigned PngWriterThreads(unsigned threads) {
    return threads != 0 ? threads : WorkThreads();
}

PngEncodeResult WritePng(const PngShape& shape, const PngRowSource& rows, unsigned threads) {
    PngEncodeResult result;
    if (shape.width <= 0 || shape.height <= 0) {
        result.error = "a picture needs at least one pixel";
        return result;
    }
    const size_t rowBytes =
        size_t(shape.width) * size_t(shape.channels) * size_t(shape.bitDepth / 8);
    const int32_t rowsPerBand = int32_t(std::clamp<size_t>(
        std::max(kPngBandBytes / (rowBytes + 1), kPngMinBandRows), 1, size_t(shape.height)));
    const int32_t bandCount = int32_t((int64_t(shape.height) + rowsPerBand - 1) / rowsPerBand);

    std::vector<Band> bands;
    std::string& out = result.bytes;
    try {
        bands.resize(size_t(bandCount));
        out.reserve(1024);
    } catch (const std::bad_alloc&) {
        result.error = kNoMemory;
        return result;
    }
    try {
        // Room for a file as large as its rows, taken page by page as the bands arrive, so
        // that the file is never copied to grow.
        out.reserve(size_t(shape.height) * (rowBytes + 1) + size_t(bandCount) * 16 + 1024);
    } catch (const std::bad_alloc&) {
        // then it grows as it must
    }
    for (int32_t b = 0; b < bandCount; ++b) {
        bands[size_t(b)].firstRow = b * rowsPerBand;
        bands[size_t(b)].endRow = int32_t(std::min<int64_t>(int64_t(b + 1) * rowsPerBand, shape.height));
    }

    out.append("\x89PNG\r\n\x1a\n", 8);
    uint8_t ihdr[13];
    PutBigEndian32(ihdr, uint32_t(shape.width));
    PutBigEndian32(ihdr + 4, uint32_t(shape.height));
    ihdr[8] = uint8_t(shape.bitDepth);
    ihdr[9] = shape.channels == 3 ? 2 : 0; // colour type: RGB or gray
    ihdr[10] = 0;                          // deflate
    ihdr[11] = 0;                          // the five filters
    ihdr[12] = 0;                          // no interlace
    AppendChunk(out, "IHDR", ihdr, 13);

    // Bands are taken in order; each finished band is appended as soon as all before it are,
    // so that only the few finished out of order wait in memory.
    std::mutex joining;
    int32_t appended = 0;
    uLong adler = adler32(0L, nullptr, 0);
    std::string error;
    std::atomic<bool> failed{false};
    const auto fail = [&](const std::string& why) {
        std::lock_guard<std::mutex> lock(joining);
        if (error.empty())
            error = why;
        failed = true;
    };

    const unsigned workers =
        unsigned(std::min<int64_t>(PngWriterThreads(threads), bandCount));
    // Each worker keeps one writer (its buffers and zlib stream) for all the bands it takes.
    std::vector<std::unique_ptr<BandWriter>> writers(workers);
    RunOnThreads(size_t(bandCount), workers, [&](size_t b, unsigned worker) {
        if (failed)
            return;
        try {
            std::unique_ptr<BandWriter>& writer = writers[worker];
            if (!writer)
                writer = std::make_unique<BandWriter>(shape, rows);
            Band& band = bands[b];
            std::string why;
            if (!writer->Write(band, b == 0, b + 1 == size_t(bandCount), why)) {
                fail(why);
                return;
            }
            std::lock_guard<std::mutex> lock(joining);
            band.done = true;
            while (appended < bandCount && bands[size_t(appended)].done) {
                Band& ready = bands[size_t(appended)];
                out.append(ready.chunks);
                adler = adler32_combine(adler, ready.adler, z_off_t(ready.length));
                std::string().swap(ready.chunks);
                ++appended;
            }
        } catch (const std::bad_alloc&) {
            fail(kNoMemory);
        } catch (const std::exception& e) {
            fail(e.what());
        }
    });
    if (failed || appended != bandCount) {
        result.bytes.clear();
        result.bytes.shrink_to_fit();
        result.error = error.empty() ? kNoMemory : error;
        return result;
    }
    try {
        uint8_t sum[4];
        PutBigEndian32(sum, uint32_t(adler));
        AppendChunk(out, "IDAT", sum, 4);
        AppendChunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        result.bytes.clear();
        result.error = kNoMemory;
        return result;
    }
    result.ok = true;
    return result;
}

void StoreGraySamples(const uint16_t* samples, size_t count, int bitDepth, uint8_t* row) {
    if (bitDepth == 16)
        for (size_t x = 0; x < count; ++x) {
            row[2 * x] = uint8_t(samples[x] >> 8);
            row[2 * x + 1] = uint8_t(samples[x]);
        }
    else
        for (size_t x = 0; x < count; ++x)
            row[x] = uint8_t(samples[x]);
}

void StoreRgbPixels(const uint32_t* pixels, size_t count, uint8_t* row) {
    for (size_t x = 0; x < count; ++x) {
        row[3 * x] = uint8_t(pixels[x] >> 16);
        row[3 * x + 1] = uint8_t(pixels[x] >> 8);
        row[3 * x + 2] = uint8_t(pixels[x]);
    }
}

PngEncodeResult EncodeGrayPng(const GrayPicture& picture, unsigned threads) {
    const int bytes = picture.bitDepth == 16 ? 2 : 1;
    const uint16_t* samples = picture.samples.data();
    const size_t width = size_t(std::max(picture.width, 0));
    return WritePng({picture.width, picture.height, bytes * 8, 1},
                    [&](int32_t y, uint8_t* row) {
                        StoreGraySamples(samples + size_t(y) * width, width, bytes * 8, row);
                    },
                    threads);
}

PngEncodeResult EncodeRgbPng(const uint32_t* pixels, int32_t width, int32_t height,
                             ptrdiff_t strideInPixels, unsigned threads) {
    return WritePng({width, height, 8, 3},
                    [&](int32_t y, uint8_t* row) {
                        StoreRgbPixels(pixels + y * strideInPixels, size_t(std::max(width, 0)),
                                       row);
                    },
                    threads);
}

} // namespace elev
