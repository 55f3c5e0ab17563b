#include "formats/save_target.h"

#include "formats/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

namespace {

// The limit the kernel itself puts on links followed in one path.
constexpr int kMaxLinkHops = 40;

std::string ReadLink(const std::string& path) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (size_t(n) < buffer.size()) {
            buffer.resize(size_t(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

SaveTarget ResolveSaveTarget(const std::string& path) {
    SaveTarget target;
    target.path = path;
    struct stat st {};
    auto inPlace = [&] {
        target.path = path;
        target.folder = FolderPartOf(path);
        target.inPlace = true;
        return target;
    };
    // What the path finally names, every link followed by the system: a device, a fifo, or a
    // pipe or socket that a link of /proc names ("pipe:[123]"), is written into, not replaced.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return inPlace();
    for (int hops = 0;; ++hops) {
        if (::lstat(target.path.c_str(), &st) != 0) {
            // A new file, or a folder that is missing: creating the temporary file tells.
            target.folder = FolderPartOf(target.path);
            return target;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops == kMaxLinkHops) {
            target.error = ELOOP;
            return target;
        }
        const std::string link = ReadLink(target.path);
        if (link.empty()) {
            target.error = errno ? errno : EINVAL;
            return target;
        }
        // A relative link is relative to the folder that holds it.
        target.path = link.front() == '/' ? link : FolderPartOf(target.path) + link;
    }
    target.folder = FolderPartOf(target.path);
    if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        target.error = errno;
    return target;
}

} // namespace elev
