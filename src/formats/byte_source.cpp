/*
 * Serves bytes two ways: sources copy any range by offset, streams hand bytes out in order until a
 * read returns 0. Failed system reads reach the caller as SourceReadError with the system's error
 * number. The file source reads by position, so threads can share its descriptor; the descriptor
 * stream polls an eventfd beside its input, so that stopReads on another thread can end a blocked
 * read.
 */
#include "formats/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

std::string ReadFailureMessage(int error) {
    return std::string("The file could not be read to its end: ") + std::strerror(error);
}

SourceReadError::SourceReadError(int error)
    : std::runtime_error(ReadFailureMessage(error)), error_(error) {}

void MemoryByteSource::readAt(uint64_t offset, char* out, size_t n) const {
    std::memcpy(out, bytes_.data() + offset, n);
}

void LineEndedByteSource::readAt(uint64_t offset, char* out, size_t n) const {
    std::memcpy(out, bytes_.data() + offset, n);
}

FileByteSource::FileByteSource(const std::string& path) {
    // Non-blocking, so that a named pipe cannot hang the open; only plain files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
}

FileByteSource::FileByteSource(int fd, Borrowed) : owned_(false) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // With a file of 1000 bytes and the descriptor at 300, base_ is 300 and size_ 700; a
    // descriptor past the end gives size 0, not an unsigned wrap.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    base_ = at > 0 ? uint64_t(at) : 0;
    fd_ = fd;
    size_ = uint64_t(st.st_size) > base_ ? uint64_t(st.st_size) - base_ : 0;
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0 && owned_)
        ::close(fd_);
}

// pread may return fewer bytes than asked, so this loops until all n are in. It neither uses nor
// moves the descriptor's own position.
void FileByteSource::readAt(uint64_t offset, char* out, size_t n) const {
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(base_ + offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            int none = 0;
            // Swaps only from 0, so the first failure stays recorded when later or parallel reads
            // fail too.
            readError_.compare_exchange_strong(none, error);
            throw SourceReadError(error);
        }
        if (got == 0) { // the file shrank while it was read
            int none = 0;
            readError_.compare_exchange_strong(none, EIO);
            throw SourceReadError(EIO);
        }
        out += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

size_t MemoryByteStream::readSome(char* out, size_t n) {
    const size_t k = std::min({n, piece_, bytes_.size() - at_});
    if (k > 0)
        std::memcpy(out, bytes_.data() + at_, k);
    at_ += k;
    return k;
}

DescriptorByteStream::DescriptorByteStream(int fd)
    : fd_(fd), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
        ::fcntl(fd, F_SETPIPE_SZ, 1 << 20); // a refusal leaves the buffer as it was
}

DescriptorByteStream::~DescriptorByteStream() {
    if (wake_ >= 0)
        ::close(wake_);
}

// The flag goes first, so a reader that starts later sees it. Nothing reads the eventfd's counter
// back, so it stays readable and ends later polls at once too.
void DescriptorByteStream::stopReads() {
    stopped_.store(true);
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }
}

ptrdiff_t ReadSomeOf(int fd, char* out, size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, out, n);
        if (got >= 0 || errno != EINTR)
            return ptrdiff_t(got);
    }
}

// False only when the time runs out; a stop counts as true, since readSome then returns 0 without
// waiting.
bool DescriptorByteStream::waitForBytes(int milliseconds) {
    if (stopped_.load())
        return true;
    pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    const int ready = ::poll(waits, wake_ >= 0 ? 2 : 1, milliseconds);
    return ready != 0; // an interrupted or failed wait says yes: the read that follows tells
}

size_t DescriptorByteStream::readSome(char* out, size_t n) {
    if (stopped_.load())
        return 0;
    if (wake_ >= 0) {
        // Waits for bytes, or for the word to stop, whichever comes first.
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        while (::poll(waits, 2, -1) < 0 && errno == EINTR) {
        }
        // A stop wins over bytes that are also waiting. Any other wake-up, a hang-up included,
        // goes on to the read, which tells bytes, end and failure apart.
        if (waits[1].revents != 0)
            return 0;
    }
    const ptrdiff_t got = ReadSomeOf(fd_, out, n);
    if (got < 0)
        throw SourceReadError(errno);
    return static_cast<size_t>(got);
}

} // namespace elev
