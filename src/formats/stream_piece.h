#pragma once

// A text read from a stream a piece at a time, each piece cut after its last line end, so that
// the readers of whole texts can go through each piece as they would through a file.

#include "formats/byte_source.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace elev {

// A line of a stream longer than this is refused: a piece holds a line whole.
inline constexpr size_t kMaxStreamLineBytes = size_t(64) << 20;

// One piece of the stream: whole lines, and after them the start of the next line.
class StreamPiece {
  public:
    // Fills the piece on from the bytes it holds: up to about `bytes`, or to the end of the
    // stream, and then on until it holds a line end, unless the line is too long.
    // With `least`, a piece that holds that many bytes and a line end is cut at what has come
    // when waiting for more would leave its reader idle: with `wanted`, once wanted says the
    // piece is waited for; without, once the stream sends nothing for a moment.
    void fill(ByteStream& stream, size_t bytes, const std::atomic<bool>* wanted = nullptr,
              size_t least = SIZE_MAX) {
        size_t want = bytes;
        bool early = least != SIZE_MAX;
        for (;;) {
            if (buffer_.size() < want + 1)
                buffer_.resize(want + 1);
            while (!ended_ && size_ < want) {
                if (early && size_ >= least && !WaitOn(stream, wanted))
                    break;
                const size_t got =
                    stream.readSome(buffer_.data() + size_, std::min(want - size_, kMaxRead));
                ended_ = got == 0;
                size_ += got;
            }
            // The piece ends after its last line end, once the byte after it has come.
            if (ended_) {
                endLastLine();
                return;
            }
            cut_ = 0;
            if (size_ >= 2) {
                const void* cr = memrchr(buffer_.data(), '\r', size_ - 1);
                if (cr != nullptr) {
                    const size_t c = size_t(static_cast<const char*>(cr) - buffer_.data());
                    cut_ = c + 1 + (buffer_[c + 1] == '\n');
                }
            }
            if (cut_ > 0)
                return;
            early = false; // no line end yet: the piece waits for one
            // One line fills the piece: it is taken whole, up to the longest a line may be.
            if (size_ > kMaxStreamLineBytes)
                return;
            want = std::min(size_ * 2, kMaxStreamLineBytes + 1);
        }
    }
    // Starts with the bytes after the cut of `before`.
    void takeRest(const StreamPiece& before) {
        const size_t n = before.size_ - before.cut_;
        if (buffer_.size() < n)
            buffer_.resize(n);
        if (n > 0)
            std::memcpy(buffer_.data(), before.buffer_.data() + before.cut_, n);
        size_ = n;
        ended_ = before.ended_;
    }
    void take(const std::string& bytes, bool ended) {
        buffer_.assign(bytes.begin(), bytes.end());
        size_ = bytes.size();
        ended_ = ended;
    }

    // Whole lines, each with its line end, and a byte after them that may be read.
    std::string_view lines() const { return std::string_view(buffer_.data(), cut_); }
    bool lineTooLong() const { return cut_ == 0 && !ended_; }
    bool last() const { return ended_ && cut_ == size_; }

  private:
    // Whether to wait for more bytes for a piece that could be handed over: not while its
    // reader waits for it, and without a reader that says so, not once the stream is quiet.
    // A quiet stream is asked again now and then, so that a reader that starts to wait is
    // seen even while no byte comes.
    static bool WaitOn(ByteStream& stream, const std::atomic<bool>* wanted) {
        for (;;) {
            if (wanted != nullptr && wanted->load(std::memory_order_relaxed))
                return false;
            if (stream.waitForBytes(kQuietMilliseconds))
                return true;
            if (wanted == nullptr)
                return false;
        }
    }

    // At the end of the stream: the last line gets a CR LF when it has no line end, and a CR
    // at the very end an LF after it, as the last line of a file gets when it is read.
    void endLastLine() {
        if (size_ > 0 && buffer_[size_ - 1] != '\r' &&
            !(size_ >= 2 && buffer_[size_ - 2] == '\r' && buffer_[size_ - 1] == '\n')) {
            if (buffer_.size() < size_ + 3)
                buffer_.resize(size_ + 3);
            buffer_[size_++] = '\r';
            buffer_[size_++] = '\n';
        }
        if (buffer_.size() < size_ + 1)
            buffer_.resize(size_ + 1);
        buffer_[size_] = '\n';
        cut_ = size_;
    }

    // Leaves the bytes a piece grows by as they are: each is written before it is read, so
    // that a short stream costs no more than its own bytes, and memory given back by an
    // earlier read is taken again as it is, without its pages being made anew.
    template <typename T> struct UnclearedAllocator : std::allocator<T> {
        template <typename U> struct rebind {
            using other = UnclearedAllocator<U>;
        };
        template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    };

    static constexpr size_t kMaxRead = size_t(1) << 20;
    static constexpr int kQuietMilliseconds = 10;
    std::vector<char, UnclearedAllocator<char>> buffer_;
    size_t size_ = 0;
    size_t cut_ = 0;
    bool ended_ = false;
};

} // namespace elev
