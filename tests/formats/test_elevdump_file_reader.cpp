// The piecewise, parallel reader against the reader of whole texts: for every sample file and
// many random ones, with one and with several threads and with pieces as small as a byte, the
// same grid or the same message.
#include "formats/byte_source.h"
#include "formats/dropped_file.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_stream_reader.h"
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "formats/text_lines.h"
#include "support/corner_maps.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <sstream>
#include <utility>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <thread>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace elev {
namespace {

namespace fs = std::filesystem;

ElevdumpReadLimits SmallLimits() {
    ElevdumpReadLimits limits;
    limits.maxGridCells = int64_t(1) << 16;
    limits.maxTotalBlockCells = int64_t(1) << 18;
    return limits;
}

struct Split {
    unsigned threads;
    size_t chunkBytes;
};
// Pieces of one byte upward, so that fields, line ends and the header straddle them.
const Split kSplits[] = {{1, 1}, {1, 7}, {1, size_t(1) << 19}, {2, 3},
                         {3, 16}, {8, 2}, {8, 64}, {16, size_t(1) << 19}};

// Reads bytes as a stream handed out `piece` bytes at a time, cut into pieces of streamBytes.
ElevdumpReadResult ReadAsStream(const std::string& bytes, const ElevdumpFileReadOptions& options,
                                size_t piece, size_t streamBytes) {
    MemoryByteStream stream(bytes, piece);
    StreamStart start = ReadStreamStart(stream);
    if (start.kind != TextKind::Elevdump)
        return ElevdumpReadResult{std::nullopt, kNotElevdumpMessage};
    return ReadElevdumpStream(stream, std::move(start), options, streamBytes);
}

// Reads bytes through the file reader and the stream reader with every split, and demands
// ReadElevdump's result on the text file intake makes of them.
void ExpectSameAsWholeText(const std::string& bytes, const ElevdumpReadLimits& limits) {
    const ElevdumpReadResult expected = ReadElevdump(FileTextOfBytes(bytes), limits);
    const MemoryByteSource source(bytes);
    for (size_t run = 0; run < 2 * std::size(kSplits); ++run) {
        const Split& split = kSplits[run % std::size(kSplits)];
        const bool stream = run >= std::size(kSplits);
        ElevdumpFileReadOptions options;
        options.limits = limits;
        options.threads = split.threads;
        options.chunkBytes = split.chunkBytes;
        options.minPartBytes = 1;
        SCOPED_TRACE(stream ? "stream" : "file");
        const ElevdumpReadResult got =
            stream ? ReadAsStream(bytes, options, split.chunkBytes % 5 + 1, split.chunkBytes * 3 + 1)
                   : ReadElevdumpSource(source, options);
        ASSERT_EQ(got.grid.has_value(), expected.grid.has_value())
            << "threads " << split.threads << ", chunk " << split.chunkBytes << "\n"
            << got.error << "\n" << expected.error;
        if (expected.grid) {
            ASSERT_EQ(got.grid->bounds(), expected.grid->bounds());
            ASSERT_TRUE(*got.grid == *expected.grid)
                << "threads " << split.threads << ", chunk " << split.chunkBytes;
        } else {
            ASSERT_EQ(got.error, expected.error)
                << "threads " << split.threads << ", chunk " << split.chunkBytes;
        }
    }
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ElevdumpFileReader, EverySampleFileReadsAsTheWholeTextDoes) {
    std::vector<fs::path> files{fs::path(ELEV_SOURCE_DIR) / "examples" / "sample_map.txt"};
    for (const auto& entry :
         fs::directory_iterator(fs::path(ELEV_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_elevdump_reader"))
        files.push_back(entry.path());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        ExpectSameAsWholeText(FileBytes(file), ElevdumpReadLimits{});
        ExpectSameAsWholeText(FileBytes(file), SmallLimits());
    }
}

// A random elevdump-like file: block lines of every kind of count, overlapping and far apart,
// with a few faults, odd line ends and lines that describe nothing mixed in.
std::string RandomFile(std::mt19937& rng) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    auto end = [&] {
        const int e = pick(0, 19);
        return e == 0 ? std::string("\r") : std::string("\r\n");
    };
    std::string text;
    for (int i = pick(0, 4) == 0 ? pick(1, 3) : 0; i > 0; --i)
        text += pick(0, 1) ? "\r" : "\r\n";
    text += pick(0, 40) == 0 ? "elevdump version 2" : "elevdump version 1";
    const int lines = pick(0, 30);
    for (int n = 0; n < lines; ++n) {
        text += end();
        const int kind = pick(0, 39);
        if (kind == 0) {
            text += "elevdump version 1";
            continue;
        }
        if (kind == 1)
            continue; // an empty line
        if (kind == 2) {
            text += pick(0, 1) ? "x 1 2" : "1 2 3";
            continue;
        }
        const int h = pick(0, 12) == 0 ? pick(-1, 0) : (1 << pick(0, 2));
        const int side = 2 * h;
        const int cells = side > 0 ? side * side : 1;
        const int a = pick(0, 6) == 0 ? pick(0, 5) : (pick(0, 1) ? 1 : cells);
        const int hc = pick(0, 6) == 0 ? pick(0, 5) : (pick(0, 1) ? 1 : cells);
        const int spread = pick(0, 3) == 0 ? 1 : 0;
        std::vector<std::string> fields = {
            std::to_string(pick(-spread, spread)), std::to_string(pick(-spread, spread)),
            std::to_string(pick(0, 9) == 0 ? pick(-8, 140) : pick(0, 15) * 8),
            std::to_string(pick(0, 9) == 0 ? pick(-8, 140) : pick(0, 15) * 8),
            std::to_string(h), std::to_string(a), std::to_string(hc)};
        const int values = (a == 1 || a == cells) && (hc == 1 || hc == cells) ? a + hc : pick(0, 6);
        for (int v = 0; v < values; ++v)
            fields.push_back(std::to_string(v < a ? pick(-2, 300) : pick(-100000, 100000)));
        const int fault = pick(0, 29);
        if (fault == 0 && !fields.empty())
            fields.pop_back();
        else if (fault == 1)
            fields.push_back(std::to_string(pick(0, 9)));
        else if (fault == 2)
            fields[size_t(pick(0, int(fields.size()) - 1))] = pick(0, 1) ? "" : "q";
        else if (fault == 3)
            fields.push_back("99999999999");
        for (size_t f = 0; f < fields.size(); ++f) {
            if (f > 0)
                text += ' ';
            text += fields[f];
        }
        if (fault == 4)
            text += ' ';
    }
    if (pick(0, 1))
        text += end();
    return text;
}

TEST(ElevdumpFileReader, RandomFilesReadAsTheWholeTextDoes) {
    std::mt19937 rng(20261223);
    int read = 0, refused = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string bytes = RandomFile(rng);
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ExpectSameAsWholeText(bytes, SmallLimits());
        if (::testing::Test::HasFatalFailure())
            return;
        (ReadElevdump(FileTextOfBytes(bytes), SmallLimits()).grid ? read : refused) += 1;
    }
    // Both the grids and the messages are compared, many times each.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
}

TEST(ElevdumpFileReader, WrittenMapsReadBackWithEverySplit) {
    std::mt19937 rng(7);
    for (const GridBounds bounds : {GridBounds{-64, 63, -64, 63}, GridBounds{-5, 60, 3, 70},
                                    GridBounds{100, 101, -3, 9}}) {
        CellGrid map(bounds);
        for (size_t i = 0; i < map.size(); ++i) {
            Cell& c = map.data()[i];
            c.height = int32_t(rng() % 2000) - 1000;
            c.texture = uint8_t(rng() % 8 == 0 ? rng() % 64 : 3);
            c.rotation = uint8_t(rng() % 4);
        }
        ExpectSameAsWholeText(WriteElevdump(map), ElevdumpReadLimits{});
    }
}

// The block lines of a written map in another order: the stream reader writes the cells of a
// map that grows northwards straight into its rows, and must still read any other order.
enum class LineOrder { Written, NorthToSouth, WestToEast, WestHalfFirst, Shuffled };

std::string Reordered(const std::string& written, LineOrder order, std::mt19937& rng) {
    std::vector<std::string> lines;
    size_t at = written.find("\r\n") + 2; // after the header
    while (at < written.size()) {
        const size_t end = written.find("\r\n", at) + 2;
        lines.push_back(written.substr(at, end - at));
        at = end;
    }
    // The page and offset fields give each block's south-east corner.
    auto corner = [](const std::string& line) {
        std::istringstream in(line);
        int64_t px = 0, py = 0, ox = 0, oy = 0;
        in >> px >> py >> ox >> oy;
        return std::pair<int64_t, int64_t>{px * 128 + ox, py * 128 + oy};
    };
    switch (order) {
    case LineOrder::Written:
        break;
    case LineOrder::NorthToSouth:
        std::reverse(lines.begin(), lines.end());
        break;
    case LineOrder::WestToEast:
        std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
            return corner(a).first > corner(b).first;
        });
        break;
    case LineOrder::WestHalfFirst: {
        int64_t minX = INT64_MAX, maxX = INT64_MIN;
        for (const std::string& l : lines) {
            minX = std::min(minX, corner(l).first);
            maxX = std::max(maxX, corner(l).first);
        }
        const int64_t middle = minX + (maxX - minX) / 2;
        std::stable_partition(lines.begin(), lines.end(),
                              [&](const std::string& l) { return corner(l).first > middle; });
        break;
    }
    case LineOrder::Shuffled:
        std::shuffle(lines.begin(), lines.end(), rng);
        break;
    }
    std::string text = written.substr(0, written.find("\r\n") + 2);
    for (const std::string& l : lines)
        text += l;
    return text;
}

TEST(ElevdumpStreamReader, MapsReadAsTheWholeTextDoesWhateverTheOrderOfTheirBlocks) {
    std::mt19937 rng(11);
    auto randomMap = [&](const GridBounds& bounds) {
        CellGrid map(bounds);
        for (size_t i = 0; i < map.size(); ++i) {
            Cell& c = map.data()[i];
            c.height = int32_t(rng() % 2000) - 1000;
            c.texture = uint8_t(rng() % 64);
            c.rotation = uint8_t(rng() % 4);
            if (c.texture == 62 && c.rotation == 3) // the attribute value of a hole
                c.texture = 61;
            c.hole = rng() % 13 == 0;
            if (c.hole)
                c.texture = c.rotation = 0;
        }
        return map;
    };
    std::vector<std::pair<std::string, CellGrid>> maps;
    maps.emplace_back("one block", randomMap(GridBounds{7, 8, -3, -2}));
    maps.emplace_back("pages of whole blocks", randomMap(GridBounds{-64, 63, -40, 87}));
    maps.emplace_back("edge blocks on the west and north", randomMap(GridBounds{-5, 60, 3, 70}));
    maps.emplace_back("a narrow strip", randomMap(GridBounds{100, 101, -3, 90}));
    for (const CornerMap& corner : kCornerMaps)
        maps.emplace_back(corner.name, CornerPattern(corner.bounds));
    const LineOrder orders[] = {LineOrder::Written, LineOrder::NorthToSouth, LineOrder::WestToEast,
                                LineOrder::WestHalfFirst, LineOrder::Shuffled};
    for (const auto& [name, map] : maps) {
        SCOPED_TRACE(name);
        const std::string written = WriteElevdump(map);
        for (LineOrder order : orders) {
            SCOPED_TRACE(int(order));
            const std::string bytes = Reordered(written, order, rng);
            const ElevdumpReadResult expected = ReadElevdump(FileTextOfBytes(bytes));
            ASSERT_TRUE(expected.grid.has_value()) << expected.error;
            EXPECT_EQ(*expected.grid, map);
            // Pieces of a few lines each, and of one line: every piece may go past the edges of
            // those before it.
            for (const size_t pieceBytes : {size_t(1), size_t(700), size_t(5000), size_t(1) << 20})
                for (const unsigned threads : {1u, 4u}) {
                    ElevdumpFileReadOptions options;
                    options.threads = threads;
                    options.minPartBytes = 1;
                    const ElevdumpReadResult got = ReadAsStream(bytes, options, 4096, pieceBytes);
                    ASSERT_TRUE(got.grid.has_value()) << got.error;
                    ASSERT_EQ(got.grid->bounds(), map.bounds()) << pieceBytes << " " << threads;
                    ASSERT_TRUE(*got.grid == map) << pieceBytes << " " << threads;
                }
        }
    }
}

// Counts what is read, to show that the start of a file decides before the rest is read.
class CountingSource final : public ByteSource {
  public:
    explicit CountingSource(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    void readAt(uint64_t offset, char* out, size_t n) const override {
        bytesRead += n;
        std::memcpy(out, bytes_.data() + offset, n);
    }
    mutable std::atomic<uint64_t> bytesRead{0};

  private:
    std::string_view bytes_;
};

TEST(ElevdumpFileReader, AFileOfAnotherKindIsRefusedAfterItsFirstLine) {
    const std::string other = "just some text\r\n" + std::string(size_t(1) << 22, 'x');
    const CountingSource source(other);
    const ElevdumpReadResult r = ReadElevdumpSource(source);
    EXPECT_FALSE(r.grid.has_value());
    EXPECT_EQ(r.error, kNotElevdumpMessage);
    EXPECT_LT(source.bytesRead.load(), 65536u);
    EXPECT_EQ(DetectSourceKind(MemoryByteSource("\r\n\r" + std::string(kFragmentHeader))),
              TextKind::Fragment);
    EXPECT_EQ(DetectSourceKind(MemoryByteSource("elevdump version 1 \r\n")), TextKind::Neither);
}

TEST(ElevdumpFileReader, AFileThatCannotBeReadToItsEndIsReported) {
    // A source that fails after its first line, as a disk error would.
    class FailingSource final : public ByteSource {
      public:
        uint64_t size() const override { return 1 << 20; }
        void readAt(uint64_t offset, char* out, size_t n) const override {
            static const std::string start = "elevdump version 1\r\n";
            if (offset + n > start.size())
                throw SourceReadError(EIO);
            std::memcpy(out, start.data() + offset, n);
        }
    } source;
    const ElevdumpReadResult r = ReadElevdumpSource(source);
    EXPECT_FALSE(r.grid.has_value());
    EXPECT_EQ(r.error, ReadFailureMessage(EIO));
}

// A stream that never ends: `line` again and again, after `start`.
class EndlessStream final : public ByteStream {
  public:
    // Ends after `end` bytes, if ever.
    EndlessStream(std::string start, std::string line, uint64_t end = UINT64_MAX)
        : start_(std::move(start)), line_(std::move(line)), end_(end) {}
    size_t readSome(char* out, size_t n) override {
        n = size_t(std::min<uint64_t>(n, end_ - taken));
        for (size_t i = 0; i < n; ++i, ++taken)
            out[i] = taken < start_.size() ? start_[taken]
                                           : line_[(taken - start_.size()) % line_.size()];
        return n;
    }
    uint64_t taken = 0;

  private:
    std::string start_, line_;
    uint64_t end_;
};

TEST(ElevdumpStreamReader, TheFirstLineDecidesAsSoonAsItHasCome) {
    struct Case {
        std::string start, line;
        TextKind kind;
    };
    const Case cases[] = {
        {"", "y\n", TextKind::Neither},                 // no CR ever
        {"", std::string(1, '\0'), TextKind::Neither},  // zeros
        {"\r\r\nelevdump version 1\r\n", "x", TextKind::Elevdump},
        {std::string(kFragmentHeader) + "\r", "\n", TextKind::Fragment},
    };
    for (const Case& c : cases) {
        EndlessStream stream(c.start, c.line);
        const StreamStart start = ReadStreamStart(stream);
        EXPECT_EQ(start.kind, c.kind) << ::testing::PrintToString(c.start);
        EXPECT_LT(stream.taken, 1u << 17);
    }
    MemoryByteStream bare("elevdump version 1", 1);
    EXPECT_EQ(ReadStreamStart(bare).kind, TextKind::Elevdump);
    MemoryByteStream lf("elevdump version 1\r\n1", 3);
    const StreamStart split = ReadStreamStart(lf);
    EXPECT_EQ(split.kind, TextKind::Elevdump);
    EXPECT_EQ(split.rest.find('\n'), std::string::npos) << "the LF belongs to the header's CR";
}

TEST(ElevdumpStreamReader, AnEndlessLineIsRefusedWithBoundedMemory) {
    // The header, then bytes that never end a line: refused once the line is longer than any
    // line a stream may have, not read for ever.
    EndlessStream stream("elevdump version 1\r\n", std::string(1, '\0'));
    StreamStart start = ReadStreamStart(stream);
    ASSERT_EQ(start.kind, TextKind::Elevdump);
    const ElevdumpReadResult r = ReadElevdumpStream(stream, std::move(start));
    EXPECT_FALSE(r.grid.has_value());
    EXPECT_NE(r.error.find("line 2 is longer than"), std::string::npos) << r.error;
    EXPECT_LT(stream.taken, 2 * uint64_t(kMaxStreamLineBytes));
}

TEST(ElevdumpStreamReader, AFragmentIsReadAsItComes) {
    // A wrong third line, then half a gigabyte of cell lines: refused once the wrong line has
    // come, not after the whole stream has been gathered.
    EndlessStream stream(std::string(kFragmentHeader) + "\r\n0 0 5 1 1\r\n0 0 5\r\n",
                         "1 2 300 4 0\r\n", uint64_t(1) << 29);
    const DroppedFile read = ReadDroppedStream(stream);
    EXPECT_EQ(read.kind, TextKind::Fragment);
    EXPECT_FALSE(read.fragment.has_value());
    EXPECT_NE(read.error.find("line 3 has 3 fields"), std::string::npos) << read.error;
    EXPECT_LT(stream.taken, uint64_t(8) << 20);
}

TEST(ElevdumpStreamReader, AStreamThatFailsIsReportedAsAReadFailure) {
    class FailingStream final : public ByteStream {
      public:
        size_t readSome(char* out, size_t n) override {
            static const std::string start = "elevdump version 1\r\n0 0 0 0 4 1 1 5 300\r\n";
            if (at == start.size())
                throw SourceReadError(EIO);
            const size_t k = std::min(n, start.size() - at);
            std::memcpy(out, start.data() + at, k);
            at += k;
            return k;
        }
        size_t at = 0;
    } stream;
    const DroppedFile read = ReadDroppedStream(stream);
    EXPECT_FALSE(read.map.has_value());
    EXPECT_TRUE(read.readFailed);
    EXPECT_EQ(read.readError, EIO);
    EXPECT_EQ(read.error, ReadFailureMessage(EIO));
}

// A wrong line in a pipe whose writer goes on holding it open, sending nothing more: the read
// ends with the line's message without waiting for the writer. The wrong line lies in the
// first piece with more bytes after it being taken ahead, in streams shorter than the first
// piece may be, and in the second piece, after the first was read whole.
TEST(ElevdumpStreamReader, AWrongLineInAPipeIsReportedWhileTheWriterWaits) {
    const std::string good = "0 0 0 0 4 1 1 5 300\r\n";
    const std::string wrong = "0 0 0 0 4 1 1 x 300\r\n";
    struct Case {
        size_t goodBefore; // good block lines before the wrong one
        size_t bytes;      // the whole stream, at least
    };
    const size_t perMiB = (size_t(1) << 20) / good.size();
    const Case cases[] = {{1, size_t(3) << 19},
                          {1, size_t(600) << 10},
                          {1, size_t(100) << 10},
                          {perMiB * 6 / 5, size_t(8) << 18}};
    for (const Case& c : cases) {
        std::string bytes = "elevdump version 1\r\n";
        for (size_t i = 0; i < c.goodBefore; ++i)
            bytes += good;
        bytes += wrong;
        while (bytes.size() < c.bytes)
            bytes += good;
        const std::string line = "line " + std::to_string(c.goodBefore + 2) + ":";
        SCOPED_TRACE(line + " of " + std::to_string(bytes.size()) + " bytes");
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        std::promise<void> release;
        std::thread writer([&, done = release.get_future()]() mutable {
            for (size_t at = 0; at < bytes.size();) {
                const ssize_t n = ::write(ends[1], bytes.data() + at, bytes.size() - at);
                if (n <= 0)
                    break;
                at += size_t(n);
            }
            done.wait(); // holds the pipe open until the reader has answered or the test gives up
            ::close(ends[1]);
        });
        ElevdumpFileReadOptions options;
        options.threads = 1;
        std::future<DroppedFile> read = std::async(
            std::launch::async, [&] { return ReadDroppedDescriptor(ends[0], options); });
        const bool answered = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        release.set_value();
        const DroppedFile got = read.get();
        // What the reader left in the pipe is taken, so that the writer is never stuck in a
        // write to a pipe whose buffer could not be made larger than the system's least.
        char rest[1 << 16];
        while (::read(ends[0], rest, sizeof rest) > 0) {
        }
        writer.join();
        ::close(ends[0]);
        EXPECT_TRUE(answered) << "the read waited for the writer to close the pipe";
        EXPECT_FALSE(got.map.has_value());
        EXPECT_NE(got.error.find(line), std::string::npos) << got.error;
    }
}

// A file of the system that tells no size, and whose read fails after the open, is reported
// as a read failure, not as a file of another kind.
TEST(ElevdumpStreamReader, AFileThatTellsNoSizeIsReadAsAStream) {
    const DroppedFile mem = ReadDroppedFile("/proc/self/mem");
    EXPECT_FALSE(mem.openFailed);
    EXPECT_TRUE(mem.readFailed);
    EXPECT_EQ(mem.readError, EIO);
    EXPECT_EQ(mem.error, ReadFailureMessage(EIO));
}

// In the file's bytes a lone CR ends a line, a repeated header line too: the line after it
// is read, as the text the intake makes of the bytes gives it.
TEST(ElevdumpFileReader, ALoneCrEndsARepeatedHeaderLine) {
    for (const char* bytes : {"elevdump version 1\r\n0 0 0 0 4 1 1 5 300\r\n"
                              "elevdump version 1\r0 0 0 0 4 1 1 6 300\r\n",
                              "elevdump version 1\r0 0 0 0 4 1 1 6 300\relevdump version 1\r",
                              "elevdump version 1\relevdump version 1\r\r0 0 0 0 4 1 1 6 300"}) {
        SCOPED_TRACE(bytes);
        ExpectSameAsWholeText(bytes, ElevdumpReadLimits{});
        const ElevdumpReadResult r = ReadElevdumpSource(MemoryByteSource(bytes));
        ASSERT_TRUE(r.grid.has_value()) << r.error;
        EXPECT_EQ(r.grid->at(-60, -60), testing::MakeCell(300, 6, 0, false));
    }
}

TEST(ElevdumpFileReader, ReadsAFileFromDisk) {
    const fs::path path = fs::temp_directory_path() /
                          ("elev-file-reader-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "\r\nelevdump version 1\r0 0 0 0 4 1 1 5 300\r\n";
    }
    const FileByteSource source(path.string());
    ASSERT_TRUE(source.isOpen());
    const ElevdumpReadResult r = ReadElevdumpSource(source);
    fs::remove(path);
    ASSERT_TRUE(r.grid.has_value()) << r.error;
    EXPECT_EQ(r.grid->bounds(), (GridBounds{-64, -57, -64, -57}));
    EXPECT_EQ(r.grid->at(-60, -60), testing::MakeCell(300, 5, 0, false));
    EXPECT_FALSE(FileByteSource(fs::temp_directory_path().string()).isOpen());
}

} // namespace
} // namespace elev
