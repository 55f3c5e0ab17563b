#include "formats/byte_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

std::string ReadFailureMessage(int error) {
    return std::string("The file could not be read to its end: ") + std::strerror(error);
}

void MemoryByteSource::readAt(uint64_t offset, char* out, size_t n) const {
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

FileByteSource::~FileByteSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

void FileByteSource::readAt(uint64_t offset, char* out, size_t n) const {
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            readFailed_ = true;
            throw SourceReadError(ReadFailureMessage(error));
        }
        if (got == 0) { // the file shrank while it was read
            readFailed_ = true;
            throw SourceReadError(ReadFailureMessage(EIO));
        }
        out += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

} // namespace elev
