// The elevdump reader for streams: the bytes are taken a piece at a time, each piece cut at
// its last line end, and read by the two passes of elevdump_parts.h. The bounds of the map are
// known only at its end, so the cells go into rows that grow northwards while the pieces keep
// within the east and west edges and the south edge seen so far (as a map written south to
// north does); a piece that goes past them makes the rows be made again wider, and after a few
// such pieces the cells go into tiles instead, which take any order. The lines and cells of the
// pieces before, and the values decoded last, carry over from piece to piece.

#include "formats/elevdump_stream_reader.h"

#include "formats/elevdump_parts.h"
#include "formats/growing_rows.h"
#include "formats/stream_piece.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace elev {

using namespace elevdump_parts;
using elevdump_lines::LineText;
using elevdump_lines::NotRead;

namespace {

constexpr size_t kReadBytes = size_t(1) << 16;
constexpr unsigned kPartsPerThread = 4;
// The pieces held at once: the one being read and the one coming in.
constexpr size_t kHeldPieces = 2;
// Threads by default from which two cores are left to the feed and the writer.
constexpr unsigned kFreeCoresFrom = 6;
// A piece the reader waits for is handed over with what has come once it holds this much; the
// first, once the stream is quiet, with any whole line.
constexpr size_t kLeastPieceBytes = size_t(1) << 18;
// Pieces that go past the edges seen so far and make the rows be made again, before the cells
// go into tiles: each costs a copy of the rows so far.
constexpr int kMaxRowRemakes = 2;

// Fetches more bytes of the stream onto the end of text; false at the end.
bool FetchMore(ByteStream& stream, std::string& text, size_t want = kReadBytes) {
    const size_t had = text.size();
    text.resize(had + want);
    const size_t got = stream.readSome(text.data() + had, want);
    text.resize(had + got);
    return got > 0;
}

// Where the cells of the pieces go: rows that grow northwards while they can, tiles after.
class StreamCells {
  public:
    StreamCells(const ElevdumpReadLimits& limits, unsigned threads)
        : limits_(limits), threads_(threads) {}

    // Makes room for every cell within bounds, the bounds of the pieces so far, and returns
    // where the next piece is written.
    BlockTarget prepare(const SeenBounds& bounds) {
        if (bounds.anyCell && !inTiles_) {
            if (!rows_)
                makeRows(bounds);
            else if (bounds.minX < rows_->minX() || bounds.maxX > rows_->maxX() ||
                     bounds.minY < rows_->minY())
                remake(bounds);
        }
        if (rows_) {
            rows_->reach(bounds.maxY);
            return BlockTarget::Into(rows_->rows());
        }
        return BlockTarget::Into(tiles_);
    }
    void clear() {
        rows_.reset();
        tiles_.clear();
    }
    CellGrid finish(const SeenBounds& bounds) {
        if (rows_)
            return rows_->finish(int32_t(bounds.maxY), threads_);
        CellGrid grid(bounds.grid());
        tiles_.moveInto(grid, threads_);
        return grid;
    }

  private:
    void makeRows(const SeenBounds& bounds) {
        // Every row a map of this width may have, the cell limit's worth.
        const int64_t maxRows = std::max<int64_t>(1, MaxCells(limits_) / bounds.width());
        try {
            rows_ = std::make_unique<GrowingRows>(int32_t(bounds.minX), int32_t(bounds.maxX),
                                                  int32_t(bounds.minY), maxRows);
        } catch (const std::bad_alloc&) {
            inTiles_ = true; // no address space to set aside: tiles take what there is
        }
    }
    void remake(const SeenBounds& bounds) {
        const std::unique_ptr<GrowingRows> before = std::move(rows_);
        if (remakes_ < kMaxRowRemakes) {
            ++remakes_;
            makeRows(bounds);
        } else {
            inTiles_ = true;
        }
        if (rows_) {
            rows_->reach(before->maxY());
            CopyRows(before->rows(), before->maxY(), rows_->rows(), threads_);
        } else {
            tiles_.writeRows(before->rows(), before->maxY(), threads_);
        }
    }

    const ElevdumpReadLimits& limits_;
    const unsigned threads_;
    std::unique_ptr<GrowingRows> rows_;
    CellTiles tiles_;
    bool inTiles_ = false;
    int remakes_ = 0;
};

// Fills pieces of a stream on a thread of its own, ahead of the reader, as long as a piece is
// free: the reader hands back each piece it is done with and takes the next.
class PieceFeed {
  public:
    PieceFeed(ByteStream& stream, size_t bytes) : stream_(stream), bytes_(bytes) {}
    ~PieceFeed() { stop(); }

    bool started() const { return started_; }
    // Starts filling the pieces after first into free.
    void start(const StreamPiece& first, std::vector<StreamPiece*> free) {
        started_ = true;
        carry_.takeRest(first);
        free_ = std::move(free);
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            inline_ = true; // no thread to be had: each piece is filled when it is wanted
        }
    }
    // Hands back done and returns the piece after it; rethrows what the stream threw.
    StreamPiece* next(StreamPiece* done) {
        if (inline_) {
            done->takeRest(carry_);
            done->fill(stream_, bytes_);
            carry_.takeRest(*done);
            return done;
        }
        std::unique_lock lock(mutex_);
        free_.push_back(done);
        changed_.notify_all();
        if (ready_.empty()) {
            wanted_.store(true, std::memory_order_relaxed);
            changed_.wait(lock, [&] { return !ready_.empty() || ended_; });
            wanted_.store(false, std::memory_order_relaxed);
        }
        if (ready_.empty()) {
            if (error_)
                std::rethrow_exception(error_);
            throw SourceReadError(EIO);
        }
        StreamPiece* piece = ready_.front();
        ready_.erase(ready_.begin());
        return piece;
    }
    void stop() {
        if (!thread_.joinable())
            return;
        stream_.stopReads(); // the thread may be waiting for bytes that never come
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }

  private:
    void run() {
        try {
            for (;;) {
                StreamPiece* piece;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return !free_.empty() || stopping_; });
                    if (stopping_)
                        break;
                    piece = free_.back();
                    free_.pop_back();
                }
                piece->takeRest(carry_);
                piece->fill(stream_, bytes_, &wanted_, kLeastPieceBytes);
                carry_.takeRest(*piece);
                const bool end = piece->last() || piece->lineTooLong();
                const std::lock_guard lock(mutex_);
                ready_.push_back(piece);
                changed_.notify_all();
                if (end)
                    break;
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    ByteStream& stream_;
    const size_t bytes_;
    std::atomic<bool> wanted_{false}; // the reader waits for the piece being filled
    StreamPiece carry_; // the start of the line after the piece filled last
    std::thread thread_;
    bool started_ = false;
    bool inline_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<StreamPiece*> free_;
    std::vector<StreamPiece*> ready_;
    std::exception_ptr error_;
    bool ended_ = false;
    bool stopping_ = false;
};

} // namespace

StreamStart ReadStreamStart(ByteStream& stream) {
    StreamStart start;
    std::string& text = start.rest;
    constexpr size_t kWindow = 64; // more than either header and its line end
    for (;;) {
        // Empty lines in front of the first line vanish; a CR at the end waits for the byte
        // after it, which says whether an LF belongs to it.
        size_t i = 0;
        while (i < text.size() && text[i] == '\r' && (i + 1 < text.size() || start.ended))
            i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        text.erase(0, i);
        if (start.ended)
            break;
        if (!text.empty() && text[0] != '\r') {
            const size_t look = std::min(text.size(), kWindow);
            const char* cr = static_cast<const char*>(std::memchr(text.data(), '\r', look));
            if (cr != nullptr ? size_t(cr - text.data()) + 1 < text.size() : text.size() > kWindow)
                break;
        }
        start.ended = !FetchMore(stream, text);
    }
    const MemoryByteSource source(text);
    const FirstLine first = ReadFirstLine(source);
    start.kind = first.kind;
    text.erase(0, size_t(first.next));
    return start;
}

ElevdumpReadResult ReadElevdumpStream(ByteStream& stream, StreamStart start,
                                      const ElevdumpFileReadOptions& options, size_t streamBytes) {
    const ElevdumpReadLimits& limits = options.limits;
    const unsigned threads = std::clamp(
        options.threads == 0 ? DefaultFileThreads() : options.threads, 1u, kMaxReadThreads);
    // Two pieces are held at once: with a few threads or more, less than a read of a file
    // holds in the 512 KiB buffer of each thread.
    const size_t pieceBytes =
        streamBytes != 0 ? streamBytes
                         : std::max<size_t>(size_t(1) << 20, size_t(threads) * (size_t(3) << 16));
    // While the passes run, the feed thread and the stream's writer (most often a program on
    // this machine) want a core each: the passes leave them two of the cores they were given
    // by default, so that the bytes keep coming while a piece is read.
    const unsigned passThreads =
        options.threads == 0 && threads > kFreeCoresFrom ? threads - 2 : threads;
    const unsigned partsWanted = passThreads == 1 ? 1 : passThreads * kPartsPerThread;

    ElevdumpReadResult result;
    int64_t lines = 1; // the header
    int64_t cells = 0;
    SeenBounds bounds;
    StreamCells into(limits, threads);
    bool checkOnly = false; // the cells span too much: the rest is only checked
    uint8_t code = 0;
    int32_t height = 0;
    // While a piece is read, the next comes in on a thread of its own.
    bool first = true; // the first piece
    std::optional<WorkCrew> crew; // the threads of the passes, for more than one piece
    std::vector<StreamPiece> pieces(kHeldPieces);
    StreamPiece* now = &pieces[0];
    now->take(start.rest, start.ended);
    now->fill(stream, pieceBytes, nullptr, 1); // a short stream is read once it goes quiet
    PieceFeed feed(stream, pieceBytes);
    for (;;) {
        if (now->lineTooLong()) {
            result.error = NotRead(LineText(lines + 1) + " is longer than the " +
                                   std::to_string(kMaxStreamLineBytes) +
                                   " bytes a line read from a stream may have.");
            return result;
        }
        if (!now->last() && !feed.started()) {
            std::vector<StreamPiece*> free;
            for (size_t i = 1; i < pieces.size(); ++i)
                free.push_back(&pieces[i]);
            feed.start(*now, std::move(free));
        }

        const LineEndedByteSource source(now->lines());
        const uint64_t cut = now->lines().size();
        const uint64_t minPart =
            std::min<uint64_t>(options.minPartBytes, std::max<uint64_t>(1, cut / partsWanted));
        std::vector<Part> parts = CutIntoParts(source, 0, partsWanted, minPart);
        if (!now->last() && !crew)
            crew.emplace(passThreads);
        PartsPass pass(source, limits, options.chunkBytes, passThreads, crew ? &*crew : nullptr);
        const bool whole = pass.scan(parts, lines, cells);
        for (const Part& part : parts)
            bounds.add(part);
        if (!whole) {
            result.error = pass.check(parts);
            if (result.error.empty()) // cannot happen: the second pass refuses such lines
                result.error = NotRead("a line could not be read.");
            return result;
        }
        if (!checkOnly && bounds.tooLarge(limits)) {
            checkOnly = true;
            into.clear();
        }
        if (first && now->last() && bounds.anyCell && !checkOnly) {
            // The whole stream is in this piece, so its bounds are known: straight into the
            // grid, as a file is read.
            CellGrid grid(bounds.grid());
            result.error = pass.write(parts, BlockTarget::Into(grid), code, height);
            if (result.error.empty())
                result.grid = std::move(grid);
            return result;
        }
        first = false;
        result.error = checkOnly ? pass.check(parts)
                                 : pass.write(parts, into.prepare(bounds), code, height);
        if (!result.error.empty())
            return result;
        if (now->last())
            break;
        now = feed.next(now);
    }
    feed.stop();
    for (StreamPiece& p : pieces)
        p = StreamPiece();

    if (!bounds.anyCell) {
        result.error = NotRead("it has the elevdump header but no cell.");
        return result;
    }
    if (checkOnly) {
        result.error = bounds.tooLargeMessage(limits);
        return result;
    }
    result.grid = into.finish(bounds);
    return result;
}

} // namespace elev
