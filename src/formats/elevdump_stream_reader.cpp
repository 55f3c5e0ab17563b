// The elevdump reader for streams: the bytes are taken a piece at a time, each piece cut at
// its last line end, and read by the two passes of elevdump_parts.h into tiles, since the
// bounds of the map are known only at its end. The lines and cells of the pieces before, and
// the values decoded last, carry over from piece to piece.

#include "formats/elevdump_stream_reader.h"

#include "formats/elevdump_parts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace elev {

using namespace elevdump_parts;
using elevdump_lines::LineText;
using elevdump_lines::NotRead;

namespace {

constexpr size_t kReadBytes = size_t(1) << 16;
constexpr unsigned kPartsPerThread = 4;

// Fetches more bytes of the stream onto the end of text; false at the end.
bool FetchMore(ByteStream& stream, std::string& text, size_t want = kReadBytes) {
    const size_t had = text.size();
    text.resize(had + want);
    const size_t got = stream.readSome(text.data() + had, want);
    text.resize(had + got);
    return got > 0;
}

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
    const size_t pieceBytes =
        streamBytes != 0 ? streamBytes : std::max<size_t>(size_t(4) << 20, size_t(threads) << 21);
    const unsigned partsWanted = threads == 1 ? 1 : threads * kPartsPerThread;

    ElevdumpReadResult result;
    {
        std::string text = std::move(start.rest);
        bool ended = start.ended;
        int64_t lines = 1; // the header
        int64_t cells = 0;
        SeenBounds bounds;
        CellTiles tiles;
        bool checkOnly = false; // the cells span too much: the rest is only checked
        uint8_t code = 0;
        int32_t height = 0;
        size_t want = pieceBytes;
        for (;;) {
            while (!ended && text.size() < want)
                ended = !FetchMore(stream, text, std::min(kReadBytes, want - text.size()));
            // The piece ends after its last line end, once the byte after it has come.
            size_t cut = text.size();
            if (!ended) {
                cut = 0;
                if (text.size() >= 2) {
                    const void* cr = memrchr(text.data(), '\r', text.size() - 1);
                    if (cr != nullptr) {
                        const size_t c = size_t(static_cast<const char*>(cr) - text.data());
                        cut = c + 1 + (text[c + 1] == '\n');
                    }
                }
                if (cut == 0) {
                    // One line fills the piece: it is taken whole.
                    if (text.size() > kMaxStreamLineBytes) {
                        result.error =
                            NotRead(LineText(lines + 1) + " is longer than the " +
                                    std::to_string(kMaxStreamLineBytes) +
                                    " bytes a line read from a stream may have.");
                        return result;
                    }
                    want = std::min(text.size() * 2, kMaxStreamLineBytes + 1);
                    continue;
                }
            }
            want = pieceBytes;

            const MemoryByteSource source(std::string_view(text.data(), cut));
            const uint64_t minPart = std::min<uint64_t>(
                options.minPartBytes, std::max<uint64_t>(1, cut / partsWanted));
            std::vector<Part> parts = CutIntoParts(source, 0, partsWanted, minPart);
            PartsPass pass(source, limits, options.chunkBytes, threads);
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
                tiles.clear();
            }
            result.error = checkOnly ? pass.check(parts)
                                     : pass.write(parts, BlockTarget{nullptr, &tiles}, code, height);
            if (!result.error.empty())
                return result;
            if (ended && cut == text.size())
                break;
            text.erase(0, cut);
        }

        if (!bounds.anyCell) {
            result.error = NotRead("it has the elevdump header but no cell.");
            return result;
        }
        if (checkOnly) {
            result.error = bounds.tooLargeMessage(limits);
            return result;
        }
        CellGrid grid(bounds.grid());
        tiles.moveInto(grid, threads);
        result.grid = std::move(grid);
    }
    return result;
}

} // namespace elev
