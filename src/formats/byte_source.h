#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace elev {

// The bytes of a file as the readers fetch them: any part, at any offset, from any thread, so
// that a file is read a piece at a time and never held whole.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Copies the n bytes at offset into out; offset + n <= size(). Throws SourceReadError when
    // they cannot be read.
    virtual void readAt(uint64_t offset, char* out, size_t n) const = 0;
    // The bytes themselves, where they are in memory, end with a line end (CR, or CR LF) and
    // can be read one byte past their end: lines are then read where they lie, not copied.
    virtual const char* lineEndedBytes() const { return nullptr; }
};

// A failure to read bytes that the source said it has; what() is the message to show,
// errorNumber() the system's error number.
class SourceReadError : public std::runtime_error {
  public:
    explicit SourceReadError(int error);
    int errorNumber() const { return error_; }

  private:
    int error_;
};

// Bytes already in memory (tests and fuzzing).
class MemoryByteSource final : public ByteSource {
  public:
    explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    void readAt(uint64_t offset, char* out, size_t n) const override;

  private:
    std::string_view bytes_;
};

// Bytes in memory that end with a line end (CR, or CR LF) and may be read one byte past their
// end, or are empty: a piece of a stream.
class LineEndedByteSource final : public ByteSource {
  public:
    explicit LineEndedByteSource(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    void readAt(uint64_t offset, char* out, size_t n) const override;
    const char* lineEndedBytes() const override { return bytes_.data(); }

  private:
    std::string_view bytes_;
};

// A plain file, opened for reading; its size is taken once, at the open.
class FileByteSource final : public ByteSource {
  public:
    // Opens path; isOpen() is false when it is missing, a folder or another non-file, or
    // cannot be opened.
    explicit FileByteSource(const std::string& path);
    // The rest of an open plain file from where its descriptor stands (standard input sent
    // from a file); the descriptor stays open after this object goes.
    struct Borrowed {};
    FileByteSource(int fd, Borrowed);
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    ~FileByteSource() override;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    uint64_t size() const override { return size_; }
    void readAt(uint64_t offset, char* out, size_t n) const override;
    // Whether a read has failed since the open.
    bool readFailed() const { return readError_.load() != 0; }
    // The system's error number of the first read that failed, or 0.
    int readError() const { return readError_.load(); }

  private:
    int fd_ = -1;
    bool owned_ = true;
    uint64_t base_ = 0; // where the bytes start in the file
    uint64_t size_ = 0;
    mutable std::atomic<int> readError_{0};
};

// Bytes that can only be read in order, fetched as they come.
class ByteStream {
  public:
    virtual ~ByteStream() = default;
    // Copies up to n bytes (n > 0) into out, as many as have come, waiting for at least one;
    // returns 0 at the end. Throws SourceReadError when the read fails.
    virtual size_t readSome(char* out, size_t n) = 0;
    // Ends a wait in readSome on another thread, and every read after it, as the end of the
    // stream would: a reader that gives up early need not wait for bytes that may never come.
    virtual void stopReads() {}
    // Whether a byte, or the end, comes within the time given; true when the stream cannot
    // tell, as it never keeps a reader waiting for long.
    virtual bool waitForBytes(int milliseconds) {
        (void)milliseconds;
        return true;
    }
};

// The bytes of a descriptor read in order: a pipe, a terminal, a file of the system that
// tells no size.
// One read of up to n bytes from a descriptor, made again when a signal interrupted it: how
// many came (0 at the end), or -1 with errno set when the read failed.
ptrdiff_t ReadSomeOf(int fd, char* out, size_t n);

class DescriptorByteStream final : public ByteStream {
  public:
    // A pipe is given a larger buffer, where the system allows it, so that its writer and
    // this reader take turns less often.
    explicit DescriptorByteStream(int fd);
    ~DescriptorByteStream() override;
    DescriptorByteStream(const DescriptorByteStream&) = delete;
    DescriptorByteStream& operator=(const DescriptorByteStream&) = delete;
    size_t readSome(char* out, size_t n) override;
    void stopReads() override;
    bool waitForBytes(int milliseconds) override;

  private:
    int fd_;
    int wake_ = -1; // readable once the reads are to stop; -1 when none could be made
    std::atomic<bool> stopped_{false};
};

// Bytes in memory handed out at most `piece` at a time (tests and fuzzing).
class MemoryByteStream final : public ByteStream {
  public:
    explicit MemoryByteStream(std::string_view bytes, size_t piece = size_t(1) << 16)
        : bytes_(bytes), piece_(piece == 0 ? 1 : piece) {}
    size_t readSome(char* out, size_t n) override;

  private:
    std::string_view bytes_;
    size_t piece_;
    size_t at_ = 0;
};

// The message for a file that opened but could not be read to its end.
std::string ReadFailureMessage(int error);

} // namespace elev
