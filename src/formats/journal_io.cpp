/*
 * Wraps POSIX calls so that the journal can treat a transfer as whole: interrupted calls are
 * repeated and short ones continued.
 */
#include "formats/journal_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace elev::journal {

std::string Reason(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

bool WriteAll(int fd, const void* data, size_t size) {
    auto p = static_cast<const char*>(data);
    while (size > 0) {
        // A call may take fewer bytes than asked, so the loop goes on from where it stopped; 3 GiB
        // need at least three calls.
        const ssize_t n = ::write(fd, p, std::min<size_t>(size, size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

size_t ReadAll(int fd, void* data, size_t size, bool* failed) {
    auto p = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, p + got, std::min<size_t>(size - got, size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *failed = true;
            return got;
        }
        // The end of the file is no failure: the short count alone tells it.
        if (n == 0)
            break;
        got += size_t(n);
    }
    return got;
}

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash is kept so that "/a" gives "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

OpenedFile::~OpenedFile() {
    if (fd >= 0)
        ::close(fd);
}

} // namespace elev::journal
