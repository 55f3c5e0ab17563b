/*
 * Fills missing standard descriptors at start-up and, for a path that was refused, opens it again
 * just to find a reason to print.
 */
#include "cli/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev::cli {

void HoldStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // A path-only descriptor: reads and writes through it fail with EBADF.
        const int held = ::open("/dev/null", O_PATH | O_CLOEXEC);
        // open() takes the lowest free number, so held is normally fd itself and must then stay
        // open.
        if (held >= 0 && held != fd) {
            ::dup3(held, fd, O_CLOEXEC);
            ::close(held);
        }
    }
}

std::string OpenFailureReason(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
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
