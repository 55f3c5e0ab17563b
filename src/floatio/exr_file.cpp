/*
 * Writes and reads height pictures as EXR files with one channel of 32-bit floats, through
 * OpenEXR. The writer asks the caller's fill for a band of rows at a time and passes each band on;
 * the reader checks the size, picks a channel and reads band by band into one full-size buffer.
 * Both first set the library's global thread count and ask progress before each band. A cancel or
 * an exception ends the work early and is reported in the result.
 */
#include "floatio/float_files.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfThreading.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace elev::floatio {

namespace {

// Limits the writer's buffer and sets how often progress is asked: 600 rows go in bands of 256,
// 256 and 88.
constexpr int kStripRows = 256;

// OpenEXR's pool gets the threads the core may use; with one, it does the work on the
// calling thread.
void UseThreads(unsigned threads) {
    // The pool is shared by the whole process, so the comparison with the last count and the
    // change are made under one lock.
    static std::mutex lock;
    static unsigned set = ~0u;
    std::lock_guard<std::mutex> hold(lock);
    if (threads == set)
        return;
    // The cap keeps the conversion to int in range: 0 and 1 give 0, 8 gives 8, 5000 gives 1024.
    Imf::setGlobalThreadCount(threads > 1 ? int(std::min(threads, 1024u)) : 0);
    set = threads;
}

} // namespace

ExrWriteResult WriteExr(const std::string& path, const FloatRows& picture,
                        const HeightmapProgress& progress, unsigned threads) {
    UseThreads(threads);
    ExrWriteResult result;
    try {
        Imf::Header header(picture.width, picture.height);
        header.compression() = Imf::NO_COMPRESSION;
        // ReadExr looks for "Y" first, so a file written here is read back from this channel.
        header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
        Imf::OutputFile out(path.c_str(), header);
        const size_t rowBytes = sizeof(float) * size_t(picture.width);
        std::vector<float> buffer(size_t(picture.width) *
                                  size_t(std::min(kStripRows, picture.height)));
        for (int32_t row = 0; row < picture.height; row += kStripRows) {
            // The share done is that of the rows before this band: row 256 of 1024 reports 0.25. A
            // cancelled result has neither ok nor an error text.
            if (progress && !progress(double(row) / picture.height)) {
                result.cancelled = true;
                return result;
            }
            const int32_t rows = std::min<int32_t>(kStripRows, picture.height - row);
            picture.fill(row, rows, buffer.data());
            // The slice addresses line y at base + y * rowBytes: the band holds lines row ...
            Imf::FrameBuffer frame;
            frame.insert("Y", Imf::Slice(Imf::FLOAT,
                                         reinterpret_cast<char*>(buffer.data()) -
                                             ptrdiff_t(row) * ptrdiff_t(rowBytes),
                                         sizeof(float), rowBytes));
            // writePixels goes on from the last line written, so the bands must come in rising
            // order, each with its own frame buffer set first.
            out.setFrameBuffer(frame);
            out.writePixels(rows);
        }
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
    result.ok = true;
    return result;
}

ExrReadResult ReadExr(const std::string& path, int64_t maxPixels,
                      const HeightmapProgress& progress, unsigned threads) {
    UseThreads(threads);
    ExrReadResult result;
    try {
        Imf::InputFile in(path.c_str());
        const Imf::Header& header = in.header();
        const Imath::Box2i window = header.dataWindow();
        // Both corners belong to the data window, hence the + 1: from -10 to 9 is 20 pixels.
        const int64_t width = int64_t(window.max.x) - window.min.x + 1;
        const int64_t height = int64_t(window.max.y) - window.min.y + 1;
        if (width < 1 || height < 1 || width * height > maxPixels) {
            result.error = "the picture is " + std::to_string(width) + " x " +
                           std::to_string(height) + ", more cells than a map can hold";
            return result;
        }
        // The gray channel: Y, the only channel, or the red of a gray RGB picture.
        const Imf::ChannelList& channels = header.channels();
        std::string name;
        int count = 0;
        for (auto it = channels.begin(); it != channels.end(); ++it, ++count)
            if (count == 0)
                name = it.name();
        // B, G and R give R; a single channel is taken whatever its name; A and Z without Y or R
        // are refused, as is a file with no channels.
        if (channels.findChannel("Y"))
            name = "Y";
        else if (count > 1 && channels.findChannel("R"))
            name = "R";
        else if (count != 1) {
            result.error = "the picture has " + std::to_string(count) +
                           " channels and none of them is Y or R";
            return result;
        }
        FloatPicture p;
        p.width = int32_t(width);
        p.height = int32_t(height);
        p.samples.resize(size_t(width) * size_t(height));
        const size_t rowBytes = sizeof(float) * size_t(width);
        // The slice addresses pixel (x, y) of the data window at base + x * 4 + y * rowBytes.
        char* base = reinterpret_cast<char*>(p.samples.data()) -
                     ptrdiff_t(window.min.x) * ptrdiff_t(sizeof(float)) -
                     ptrdiff_t(window.min.y) * ptrdiff_t(rowBytes);
        // With the window starting at (2, 3) and 100 pixels wide, base lies 8 + 1200 bytes before
        // the samples, so pixel (2, 3) becomes sample 0.
        Imf::FrameBuffer frame;
        frame.insert(name, Imf::Slice(Imf::FLOAT, base, sizeof(float), rowBytes));
        in.setFrameBuffer(frame);
        for (int64_t row = 0; row < height; row += kStripRows) {
            if (progress && !progress(double(row) / double(height))) {
                result.cancelled = true;
                return result;
            }
            // readPixels takes both end lines as included, hence the - 1.
            const int64_t last = std::min<int64_t>(row + kStripRows, height) - 1;
            in.readPixels(int(window.min.y + row), int(window.min.y + last));
        }
        // Handed over only after the last band, so a cancelled or failed read returns no
        // half-filled picture.
        result.picture = std::move(p);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

} // namespace elev::floatio
