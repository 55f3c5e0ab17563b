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
};

// A failure to read bytes that the source said it has; what() is the message to show.
class SourceReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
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

// A plain file, opened for reading; its size is taken once, at the open.
class FileByteSource final : public ByteSource {
  public:
    // Opens path; isOpen() is false when it is missing, a folder or another non-file, or
    // cannot be opened.
    explicit FileByteSource(const std::string& path);
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;
    ~FileByteSource() override;

    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const override { return size_; }
    void readAt(uint64_t offset, char* out, size_t n) const override;
    // Whether a read has failed since the open.
    bool readFailed() const { return readFailed_.load(); }

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
    mutable std::atomic<bool> readFailed_{false};
};

// The message for a file that opened but could not be read to its end.
std::string ReadFailureMessage(int error);

} // namespace elev
