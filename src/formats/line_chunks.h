#pragma once

// Fetching the raw bytes of a text file a piece at a time, for the readers of files of any size.
// Lines end at a CR, with or without an LF after it.

#include "formats/byte_source.h"
#include "formats/decimal_field.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string.h>
#include <string_view>
#include <vector>

namespace elev {

// Runs of whole lines of one part of the file, through a buffer of fixed size. Every run ends
// with a line end (CR, or CR LF), and the byte after the run can be read, so that the scanners
// can look one byte past a CR. The last line of the file gets a CR LF when it has none. A part
// of bytes in memory that ends with a line end, as a stream's piece does, is one run where it
// lies, without the buffer.
class LineChunks {
  public:
    struct Run {
        const char* begin = nullptr;
        const char* end = nullptr;
        uint64_t offset = 0;   // of begin in the file
        bool longLine = false; // the line at offset does not fit: read it with a FieldStream
    };

    // Holds up to capacity bytes of [begin, end) at once in buffer, which it grows as needed
    // and which can serve one LineChunks after another.
    LineChunks(const ByteSource& source, uint64_t begin, uint64_t end, size_t capacity,
               std::vector<char>& buffer)
        : source_(source), end_(end),
          capacity_(std::max<size_t>(std::min<uint64_t>(capacity, end - begin), 4)),
          buffer_(buffer), bufferOffset_(begin) {
        const char* const bytes = source.lineEndedBytes();
        if (bytes != nullptr && end > begin && end <= source.size() &&
            (bytes[end - 1] == '\r' || (bytes[end - 1] == '\n' && end - begin >= 2 &&
                                         bytes[end - 2] == '\r'))) {
            direct_ = bytes;
            return;
        }
        if (buffer_.size() < capacity_ + 2)
            buffer_.resize(capacity_ + 2);
    }

    bool next(Run& run) {
        if (direct_ != nullptr) {
            if (bufferOffset_ >= end_)
                return false;
            run.offset = bufferOffset_;
            run.begin = direct_ + bufferOffset_;
            run.end = direct_ + end_;
            run.longLine = false;
            bufferOffset_ = end_;
            return true;
        }
        if (used_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + used_, have_ - used_);
            bufferOffset_ += used_;
            have_ -= used_;
            used_ = 0;
        }
        const uint64_t filled = bufferOffset_ + have_;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(capacity_ - have_, end_ - filled));
        if (n > 0) {
            source_.readAt(filled, buffer_.data() + have_, n);
            have_ += n;
        }
        if (have_ == 0)
            return false;
        char* const b = buffer_.data();
        const bool atEnd = bufferOffset_ + have_ == end_;
        size_t stop = 0; // end of the whole lines
        const char* cr = static_cast<const char*>(memrchr(b, '\r', have_));
        if (cr != nullptr) {
            size_t c = size_t(cr - b);
            if (c + 1 == have_ && !atEnd) {
                // Whether an LF follows is not known yet: stop at the line end before.
                cr = c > 0 ? static_cast<const char*>(memrchr(b, '\r', c)) : nullptr;
                c = cr != nullptr ? size_t(cr - b) : 0;
            }
            if (cr != nullptr) {
                if (c + 1 < have_) {
                    stop = c + 1 + (b[c + 1] == '\n');
                } else {
                    b[have_] = '\n'; // a CR at the very end: a line end like any other
                    stop = have_;
                }
            }
        }
        run.offset = bufferOffset_;
        run.begin = b;
        run.longLine = false;
        if (atEnd && stop < have_) {
            // The last line of the file, without a line end.
            b[have_] = '\r';
            b[have_ + 1] = '\n';
            run.end = b + have_ + 2;
            used_ = have_;
            return true;
        }
        if (stop == 0) {
            run.longLine = true;
            run.end = b;
            return true;
        }
        run.end = b + stop;
        used_ = stop;
        return true;
    }

    // Goes on from offset, after a line read by other means.
    void resumeAt(uint64_t offset) {
        bufferOffset_ = offset;
        have_ = 0;
        used_ = 0;
    }

  private:
    const char* direct_ = nullptr; // the bytes, when the part is read where it lies
    const ByteSource& source_;
    const uint64_t end_;
    const size_t capacity_;
    std::vector<char>& buffer_;
    uint64_t bufferOffset_;
    size_t have_ = 0;
    size_t used_ = 0;
};

// The fields of one line, read a byte at a time through a small buffer, for lines that do not
// fit in a LineChunks buffer. Scans fields exactly as decimal::ScanField does.
class FieldStream {
  public:
    FieldStream(const ByteSource& source, uint64_t offset, uint64_t end, size_t capacity)
        : source_(source), end_(end), capacity_(std::max<size_t>(capacity, 1)), buffer_(capacity_),
          bufferOffset_(offset) {}

    struct Field : decimal::Field {
        bool empty = false; // no character before its blank or line end
    };

    Field next() {
        Field f;
        int c = peek();
        f.empty = c == ' ' || c == '\r' || c < 0;
        const bool negative = c == '-';
        if (negative) {
            take();
            c = peek();
        }
        uint64_t v = 0;
        bool digits = false, beyond = false;
        for (; c >= '0' && c <= '9'; c = peek()) {
            take();
            digits = true;
            if (!beyond) {
                v = v * 10 + unsigned(c - '0');
                beyond = v > (uint64_t(1) << 32);
            }
        }
        f.isNumber = digits && !beyond &&
                     v <= (negative ? uint64_t(2147483648u) : uint64_t(2147483647u));
        f.value = static_cast<int32_t>(negative ? -int64_t(v) : int64_t(v));
        for (;; c = peek()) {
            if (c == ' ') {
                take();
                return f;
            }
            if (c == '\r' || c < 0) {
                if (c == '\r') {
                    take();
                    if (peek() == '\n')
                        take();
                }
                f.endsLine = true;
                return f;
            }
            f.isNumber = false;
            skipToSeparator();
        }
    }

    // Where the stream stands: after the line end once a field ended the line.
    uint64_t offset() const { return bufferOffset_ + at_; }

  private:
    int peek() {
        if (at_ == have_) {
            bufferOffset_ += have_;
            at_ = 0;
            have_ = static_cast<size_t>(std::min<uint64_t>(capacity_, end_ - bufferOffset_));
            if (have_ == 0)
                return -1;
            source_.readAt(bufferOffset_, buffer_.data(), have_);
        }
        return static_cast<unsigned char>(buffer_[at_]);
    }
    void take() { ++at_; }
    // Skips the rest of a field that is not a number, a buffer at a time, up to the next blank
    // or CR.
    void skipToSeparator() {
        while (peek() >= 0) {
            const char* const p = buffer_.data() + at_;
            const size_t n = have_ - at_;
            const void* blank = std::memchr(p, ' ', n);
            const size_t upTo = blank != nullptr ? size_t(static_cast<const char*>(blank) - p) : n;
            const void* cr = std::memchr(p, '\r', upTo);
            const size_t stop = cr != nullptr ? size_t(static_cast<const char*>(cr) - p) : upTo;
            at_ += stop;
            if (stop < n)
                return;
        }
    }

    const ByteSource& source_;
    const uint64_t end_;
    const size_t capacity_;
    std::vector<char> buffer_;
    uint64_t bufferOffset_;
    size_t have_ = 0;
    size_t at_ = 0;
};

// Whether the line at offset is exactly `line` (a header); then sets the next line's offset.
inline bool IsLineAt(const ByteSource& source, uint64_t offset, uint64_t rangeEnd,
                     std::string_view line, uint64_t& next) {
    char bytes[64];
    const size_t want = std::min(sizeof bytes, line.size() + 2);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(want, rangeEnd - offset));
    if (n < line.size() || line.size() + 2 > sizeof bytes)
        return false;
    source.readAt(offset, bytes, n);
    if (std::memcmp(bytes, line.data(), line.size()) != 0)
        return false;
    if (n == line.size()) {
        next = rangeEnd;
        return true;
    }
    if (bytes[line.size()] != '\r')
        return false;
    next = offset + line.size() + 1 + (n > line.size() + 1 && bytes[line.size() + 1] == '\n');
    return true;
}

} // namespace elev
