#include "cli/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace elev::cli {

namespace {

// Reads to the end; false with errno set when a read fails.
bool ReadAll(int fd, std::string& into) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        into.reserve(size_t(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        into.append(chunk, size_t(n));
    }
}

} // namespace

InputBytes ReadInputBytes(const std::string& path) {
    InputBytes in;
    if (IsStandardStream(path)) {
        in.ok = ReadAll(STDIN_FILENO, in.bytes);
        if (!in.ok)
            in.reason = std::strerror(errno);
        return in;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        in.reason = std::strerror(errno);
        return in;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        in.reason = std::strerror(EISDIR);
        return in;
    }
    try {
        in.ok = ReadAll(fd, in.bytes);
        if (!in.ok)
            in.reason = std::strerror(errno);
    } catch (const std::bad_alloc&) {
        in.reason = std::strerror(ENOMEM);
    }
    ::close(fd);
    if (!in.ok)
        in.bytes = std::string();
    return in;
}

void HoldStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // A path-only descriptor: reads and writes through it fail with EBADF.
        const int held = ::open("/dev/null", O_PATH | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup3(held, fd, O_CLOEXEC);
            ::close(held);
        }
    }
}

std::string OpenFailureReason(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (statted && S_ISDIR(st.st_mode))
        return std::strerror(EISDIR);
    return "not a plain file";
}

} // namespace elev::cli
