/*
 * Reads a picture from a path or standard input as one forward stream. firstBytes() holds the
 * first 8 bytes in ahead_ until read() has given them out, so it has to be called before the first
 * read(). readFully() and restInAnonymousFile() go through read() and so get those bytes too. Only
 * a descriptor opened here by path is closed by the destructor; standard input is left open.
 */
#include "formats/picture_input.h"

#include "formats/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

PictureInput::PictureInput(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    ownsFd_ = true;
    takeStock();
}

PictureInput::PictureInput(StandardInput) : fd_(STDIN_FILENO) {
    takeStock();
}

void PictureInput::takeStock() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return;
    // Opening a directory for reading succeeds, so it is refused here. With fd_ at -1, isOpen() is
    // false and the destructor does not close the descriptor again.
    if (S_ISDIR(st.st_mode)) {
        error_ = std::strerror(EISDIR);
        if (ownsFd_)
            ::close(fd_);
        fd_ = -1;
        return;
    }
    if (S_ISREG(st.st_mode))
        fileSize_ = int64_t(st.st_size);
}

PictureInput::~PictureInput() {
    if (ownsFd_ && fd_ >= 0)
        ::close(fd_);
}

bool PictureInput::startsAsPng() {
    const std::string_view first = firstBytes();
    return first.size() == sizeof ahead_ && std::memcmp(first.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

std::string_view PictureInput::firstBytes() {
    if (fd_ < 0)
        return {};
    while (aheadBytes_ < sizeof ahead_) {
        const ptrdiff_t n = readFile(ahead_ + aheadBytes_, sizeof ahead_ - aheadBytes_);
        if (n <= 0)
            break;
        aheadBytes_ += size_t(n);
    }
    return {ahead_, aheadBytes_};
}

ptrdiff_t PictureInput::read(char* out, size_t n) {
    if (aheadTaken_ < aheadBytes_) {
        // Gives out only what is held: with 8 bytes held, a request for 100 returns 8.
        const size_t k = std::min(n, aheadBytes_ - aheadTaken_);
        std::memcpy(out, ahead_ + aheadTaken_, k);
        aheadTaken_ += k;
        return ptrdiff_t(k);
    }
    return readFile(out, n);
}

ptrdiff_t PictureInput::readFile(char* out, size_t n) {
    const ptrdiff_t got = ReadSomeOf(fd_, out, n);
    if (got < 0)
        error_ = std::strerror(errno);
    else
        taken_ += got;
    return got;
}

ptrdiff_t PictureInput::readFully(char* out, size_t n) {
    size_t have = 0;
    while (have < n) {
        const ptrdiff_t got = read(out + have, n - have);
        // Bytes that came before the error are in out, but their number is not returned.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        have += size_t(got);
    }
    return ptrdiff_t(have);
}

std::string PictureInput::restInAnonymousFile(std::string& reason) {
    // Opening the returned path starts at byte 0 whatever this descriptor's position, so the copy
    // needs no rewinding.
    const int fd = ::memfd_create("standard input", MFD_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return {};
    }
    char chunk[65536];
    for (;;) {
        const ptrdiff_t got = read(chunk, sizeof chunk);
        if (got < 0) {
            reason = error_;
            ::close(fd);
            return {};
        }
        if (got == 0)
            break;
        for (ptrdiff_t at = 0; at < got;) {
            // A write may take only part of the chunk, so the loop moves on by what was written.
            const ssize_t n = ::write(fd, chunk + at, size_t(got - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                reason = std::strerror(errno);
                ::close(fd);
                return {};
            }
            at += n;
        }
    }
    // The descriptor stays open so that the path names the copy.
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace elev
