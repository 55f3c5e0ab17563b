/*
 * Reads a picture from a file or standard input through one descriptor, and lets the caller look
 * at the first bytes without losing them. firstBytes() fills a small buffer, which read() hands
 * out before it goes back to the descriptor, so the look must come before the first read(). A
 * failed open or read leaves its reason in error_.
 */
#include "cli/picture_input.h"

#include "cli/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev::cli {

PictureInput::PictureInput(const std::string& path) {
    if (IsStandardStream(path)) {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            error_ = std::strerror(errno);
            return;
        }
        ownsFd_ = true;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        error_ = std::strerror(EISDIR);
        if (ownsFd_)
            ::close(fd_);
        // Keeps the destructor from closing the same descriptor again.
        fd_ = -1;
        return;
    }
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
        fileSize_ = int64_t(st.st_size);
}

PictureInput::~PictureInput() {
    if (ownsFd_ && fd_ >= 0)
        ::close(fd_);
}

bool PictureInput::startsAsPng() {
    const std::string_view first = firstBytes();
    // An input shorter than the buffer fails the size test, so memcmp never compares unfilled
    // bytes.
    return first.size() == sizeof ahead_ && std::memcmp(first.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

std::string_view PictureInput::firstBytes() {
    if (fd_ < 0)
        return {};
    while (aheadBytes_ < sizeof ahead_) {
        const ssize_t n = ::read(fd_, ahead_ + aheadBytes_, sizeof ahead_ - aheadBytes_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        aheadBytes_ += size_t(n);
        // taken_ counts bytes drawn from the descriptor, so looked-at bytes count here and not
        // again when read() hands them out.
        taken_ += n;
    }
    return {ahead_, aheadBytes_};
}

ptrdiff_t PictureInput::read(char* out, size_t n) {
    if (aheadTaken_ < aheadBytes_) {
        const size_t k = std::min(n, aheadBytes_ - aheadTaken_);
        std::memcpy(out, ahead_ + aheadTaken_, k);
        aheadTaken_ += k;
        // May be fewer than asked: with 3 buffered bytes left, a request for 100 returns 3.
        return ptrdiff_t(k);
    }
    for (;;) {
        const ssize_t got = ::read(fd_, out, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error_ = std::strerror(errno);
        else
            taken_ += got;
        return got;
    }
}

ptrdiff_t PictureInput::readFully(char* out, size_t n) {
    size_t have = 0;
    while (have < n) {
        const ptrdiff_t got = read(out + have, n - have);
        // Bytes already stored in out are not reported when a later read fails; the end of the
        // input gives a short count instead.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        have += size_t(got);
    }
    return ptrdiff_t(have);
}

} // namespace elev::cli
