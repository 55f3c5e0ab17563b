// The elevdump reader for files of any size: the file is cut at line ends into parts, a few per
// thread, that are read in the two passes of elevdump_parts.h straight into the grid, which is
// made between the passes once the bounds are known.

#include "formats/elevdump_file_reader.h"

#include "formats/elevdump_parts.h"
#include "model/work_threads.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace elev {

namespace elevdump_parts {

FirstLine ReadFirstLine(const ByteSource& source) {
    const uint64_t size = source.size();
    // Empty lines in front of the first line vanish.
    uint64_t pos = 0;
    char window[1 << 12];
    while (pos < size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof window, size - pos));
        source.readAt(pos, window, n);
        size_t i = 0;
        bool readOn = false;
        while (i < n && window[i] == '\r') {
            if (i + 1 < n) {
                i += window[i + 1] == '\n' ? 2 : 1;
            } else if (pos + n == size) {
                i += 1;
            } else {
                readOn = true; // whether an LF follows this CR is in the next window
                break;
            }
        }
        pos += i;
        if (!readOn && i < n)
            break;
    }
    FirstLine first;
    char line[64];
    const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof line, size - pos));
    if (n == 0)
        return first;
    source.readAt(pos, line, n);
    const char* cr = static_cast<const char*>(std::memchr(line, '\r', n));
    if (cr == nullptr && pos + n < size)
        return first; // longer than either header
    const size_t length = cr != nullptr ? size_t(cr - line) : n;
    const std::string_view text(line, length);
    if (text == kHeader)
        first.kind = TextKind::Elevdump;
    else if (text == kFragmentHeader)
        first.kind = TextKind::Fragment;
    first.next = pos + length;
    if (cr != nullptr) {
        ++first.next;
        if (length + 1 < n ? line[length + 1] == '\n' : false)
            ++first.next;
    }
    return first;
}

namespace {

// The first line start at or after `from`, or the end of the source.
uint64_t LineStartFrom(const ByteSource& source, uint64_t from) {
    const uint64_t size = source.size();
    // Lines are short: a small window first, larger ones while no line end turns up.
    char window[1 << 16];
    size_t windowBytes = 1 << 10;
    for (uint64_t pos = from; pos < size; windowBytes = std::min(sizeof window, windowBytes * 4)) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(windowBytes, size - pos));
        source.readAt(pos, window, n);
        const char* cr = static_cast<const char*>(std::memchr(window, '\r', n));
        if (cr == nullptr) {
            pos += n;
            continue;
        }
        const uint64_t at = pos + uint64_t(cr - window);
        if (at + 1 >= size)
            return size;
        char after;
        source.readAt(at + 1, &after, 1);
        return at + 1 + (after == '\n');
    }
    return size;
}

} // namespace

std::vector<Part> CutIntoParts(const ByteSource& source, uint64_t begin, unsigned partsWanted,
                               uint64_t minPartBytes) {
    const uint64_t size = source.size();
    const uint64_t bytes = size - begin;
    const uint64_t byBytes = std::max<uint64_t>(1, bytes / std::max<uint64_t>(minPartBytes, 1));
    const uint64_t count = std::max<uint64_t>(1, std::min<uint64_t>(partsWanted, byBytes));
    std::vector<Part> parts;
    uint64_t start = begin;
    for (uint64_t i = 1; i <= count && start < size; ++i) {
        // Each search starts after the last cut, so that the whole file is searched at most
        // once even when one line runs through many nominal cuts.
        const uint64_t end =
            i == count ? size : LineStartFrom(source, std::max(start, begin + bytes / count * i));
        if (end > start) {
            Part part;
            part.begin = start;
            part.end = end;
            parts.push_back(std::move(part));
            start = end;
        }
    }
    if (parts.empty()) { // the header alone
        Part part;
        part.begin = part.end = size;
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace elevdump_parts

namespace {

using namespace elevdump_parts;
using elevdump_lines::NotRead;

constexpr unsigned kPartsPerThread = 4;

ElevdumpReadResult ReadParts(const ByteSource& source, std::vector<Part>& parts,
                             const ElevdumpReadLimits& limits, size_t capacity, unsigned threads) {
    PartsPass pass(source, limits, capacity, threads);
    int64_t lines = 1; // the header
    int64_t cells = 0;
    const bool trouble = !pass.scan(parts, lines, cells);
    SeenBounds bounds;
    for (const Part& part : parts)
        bounds.add(part);

    ElevdumpReadResult result;
    if (trouble || !bounds.anyCell || bounds.tooLarge(limits)) {
        // No grid: the parts are only checked, and the first wrong line decides the message.
        // Only when every line is right do the missing cells or the size decide it.
        result.error = pass.check(parts);
        if (!result.error.empty())
            return result;
        if (trouble) // cannot happen: the second pass refuses every line the first does
            result.error = NotRead("a line could not be read.");
        else if (!bounds.anyCell)
            result.error = NotRead("it has the elevdump header but no cell.");
        else
            result.error = bounds.tooLargeMessage(limits);
        return result;
    }

    CellGrid grid(bounds.grid());
    uint8_t code = 0;
    int32_t height = 0;
    result.error = pass.write(parts, BlockTarget::Into(grid), code, height);
    if (result.error.empty())
        result.grid = std::move(grid);
    return result;
}

} // namespace

unsigned DefaultFileThreads() {
    return std::clamp(WorkThreads(), 1u, kMaxReadThreads);
}

TextKind DetectSourceKind(const ByteSource& source, uint64_t* afterFirstLine) {
    const FirstLine first = ReadFirstLine(source);
    if (afterFirstLine != nullptr)
        *afterFirstLine = first.next;
    return first.kind;
}

ElevdumpReadResult ReadElevdumpSource(const ByteSource& source,
                                      const ElevdumpFileReadOptions& options) {
    try {
        const FirstLine first = ReadFirstLine(source);
        if (first.kind != TextKind::Elevdump)
            return ElevdumpReadResult{std::nullopt, kNotElevdumpMessage};
        const unsigned threads =
            std::clamp(options.threads == 0 ? DefaultFileThreads() : options.threads, 1u,
                       kMaxReadThreads);
        // A few parts per thread, so that a thread the machine holds up delays little.
        const unsigned partsWanted = threads == 1 ? 1 : threads * kPartsPerThread;
        std::vector<Part> parts =
            CutIntoParts(source, first.next, partsWanted, options.minPartBytes);
        return ReadParts(source, parts, options.limits, options.chunkBytes, threads);
    } catch (const SourceReadError& e) {
        return ElevdumpReadResult{std::nullopt, e.what()};
    }
}

} // namespace elev
