// The piecewise fragment reader against the reader of whole texts: for every sample fragment
// and many random ones, with pieces as small as a byte, the same block or the same message;
// and so the reader of a fragment that comes as a stream.
#include "formats/byte_source.h"
#include "formats/elevdump_stream_reader.h"
#include "formats/fragment_file_reader.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "formats/text_kind.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace elev {
namespace {

namespace fs = std::filesystem;

// Reads bytes as a stream handed out `piece` bytes at a time, in pieces of streamBytes.
FragmentReadResult ReadAsStream(const std::string& bytes, int64_t maxBlockCells, size_t piece,
                                size_t streamBytes) {
    MemoryByteStream stream(bytes, piece);
    // Finding out the kind already takes bytes from the stream, so the start's rest and its ended
    // flag must go on to the fragment reader with the stream.
    StreamStart start = ReadStreamStart(stream);
    if (start.kind != TextKind::Fragment)
        return FragmentReadResult{std::nullopt, kNotElevdumpMessage};
    return ReadFragmentStream(stream, std::move(start.rest), start.ended, maxBlockCells,
                              streamBytes);
}

// The file reader with chunks as small as a byte, and the stream reader with pieces as small.
void ExpectSameAsWholeText(const std::string& bytes, int64_t maxBlockCells) {
    // The whole-text reader sets the standard: its block or its message is what each piecewise
    // read must give.
    const FragmentReadResult expected = ReadFragment(FileTextOfBytes(bytes), maxBlockCells);
    const MemoryByteSource source(bytes);
    // Small chunks make line ends, numbers and the header fall across chunk borders; the last
    // size, 512 KB, takes a short text in one go.
    for (size_t chunk : {size_t(1), size_t(2), size_t(5), size_t(13), size_t(64), size_t(1) << 19}) {
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(stream ? "stream" : "file");
            // The stream's own piece size, chunk % 7 + 1, differs from the reader's: 13 gives 7
            // bytes at a time, 64 gives 2.
            const FragmentReadResult got =
                stream ? ReadAsStream(bytes, maxBlockCells, chunk % 7 + 1, chunk)
                       : ReadFragmentSource(source, maxBlockCells, chunk);
            // A fatal assertion leaves only this function, so a caller that wants to stop has to
            // ask for the failure itself.
            ASSERT_EQ(got.block.has_value(), expected.block.has_value())
                << "chunk " << chunk << "\n" << got.error << "\n" << expected.error;
            if (expected.block)
                ASSERT_TRUE(*got.block == *expected.block) << "chunk " << chunk;
            else
                ASSERT_EQ(got.error, expected.error) << "chunk " << chunk;
        }
    }
}

TEST(FragmentFileReader, EverySampleFragmentReadsAsTheWholeTextDoes) {
    std::vector<fs::path> files{fs::path(ELEV_SOURCE_DIR) / "examples" / "sample_fragment.txt"};
    for (const auto& entry : fs::directory_iterator(fs::path(ELEV_SOURCE_DIR) / "fuzz" / "corpus" /
                                                    "fuzz_fragment_reader"))
        files.push_back(entry.path());
    for (const fs::path& file : files) {
        if (!fs::exists(file))
            continue;
        SCOPED_TRACE(file.filename().string());
        // Binary mode keeps CR LF as it is on platforms that would otherwise translate line ends.
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSameAsWholeText(bytes, kMaxGridCells);
    }
}

TEST(FragmentFileReader, RandomFragmentsReadAsTheWholeTextDoes) {
    // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open,
    // so another standard library may produce other texts.
    std::mt19937 rng(99);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    int read = 0, refused = 0;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        // About a quarter of the texts have one or two line ends before the header.
        for (int k = pick(0, 3) == 0 ? pick(1, 2) : 0; k > 0; --k)
            text += pick(0, 1) ? "\r" : "\r\n";
        text += pick(0, 30) == 0 ? "elevdump version 1" : std::string(kFragmentHeader);
        // Zero lines are possible, which leaves a text with a header and no cell.
        for (int n = pick(0, 12); n > 0; --n) {
            text += pick(0, 15) == 0 ? "\r" : "\r\n";
            // Of 25 kinds, 0 repeats the header and 1 adds nothing after the line end, which makes
            // an empty line.
            const int kind = pick(0, 24);
            if (kind == 0) {
                text += kFragmentHeader;
                continue;
            }
            if (kind == 1)
                continue;
            // Indices up to 5 span at most 6 x 6 = 36 cells, within the limit of 40 used below. A
            // row of 9 makes ten rows, which pass with up to four columns and are refused with
            // five. The rare -1 and 256 are out of range.
            std::vector<std::string> fields = {std::to_string(pick(0, 40) == 0 ? -1 : pick(0, 5)), std::to_string(pick(0, 30) == 0 ? 9 : pick(0, 5)),
                                               std::to_string(pick(-500, 500)),
                                               std::to_string(pick(0, 60) == 0 ? 256 : pick(0, 255)),
                                               std::to_string(pick(0, 255))};
            if (pick(0, 2) == 0)
                fields.push_back(pick(0, 3) ? "H" : "x");
            // On a line of five fields this 7 becomes the sixth and makes a hole; on one of six it
            // is the seventh and the cell is none.
            if (pick(0, 10) == 0)
                fields.push_back("7");
            if (pick(0, 15) == 0)
                fields.resize(size_t(pick(1, 4)));
            // This comes after the cut, so the index is drawn from the fields that are left. An
            // empty field puts two blanks together or a blank at an end of the line.
            if (pick(0, 20) == 0)
                fields[size_t(pick(0, int(fields.size()) - 1))] = pick(0, 1) ? "" : "z";
            for (size_t f = 0; f < fields.size(); ++f)
                text += (f > 0 ? " " : "") + fields[f];
            if (pick(0, 20) == 0)
                text += ' ';
        }
        if (pick(0, 1))
            text += "\r\n";
        SCOPED_TRACE(::testing::PrintToString(text));
        ExpectSameAsWholeText(text, 40);
        // The assertions inside the helper return from the helper alone; without this check the
        // loop would go on after a mismatch.
        if (::testing::Test::HasFatalFailure())
            return;
        (ReadFragment(FileTextOfBytes(text), 40).block ? read : refused) += 1;
    }
    // Both outcomes must be common among the 400 texts, or the comparison would say little about
    // blocks or about messages.
    EXPECT_GT(read, 50);
    EXPECT_GT(refused, 50);
}

} // namespace
} // namespace elev
