#include "formats/text_file.h"

#include "formats/save_target.h"
#include "formats/temp_files.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the result; the destructor then does nothing.
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

// Turns the raw bytes of a file into its lines joined by CR LF: a lone CR ends a line like
// CR LF does, empty lines in front vanish and the last line end goes.
std::string JoinLines(std::string raw) {
    const size_t n = raw.size();
    size_t start = 0;
    while (start < n && raw[start] == '\r')
        start += (start + 1 < n && raw[start + 1] == '\n') ? 2 : 1;
    size_t stop = n;
    if (stop > start && raw[stop - 1] == '\n' && stop - start >= 2 && raw[stop - 2] == '\r')
        stop -= 2;
    else if (stop > start && raw[stop - 1] == '\r')
        stop -= 1;
    if (start >= stop)
        return {};

    // Usually every CR is followed by LF, and the text only loses its ends.
    bool loneCr = false;
    for (const char* p = raw.data() + start; p < raw.data() + stop; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\r', size_t(raw.data() + stop - p)));
        if (p == nullptr)
            break;
        if (p + 1 == raw.data() + stop || p[1] != '\n') {
            loneCr = true;
            break;
        }
        ++p;
    }
    if (!loneCr) {
        raw.resize(stop);
        raw.erase(0, start);
        return raw;
    }

    std::string text;
    text.reserve(stop - start + (stop - start) / 8 + 16);
    const char* p = raw.data() + start;
    const char* const end = raw.data() + stop;
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (cr == nullptr) {
            text.append(p, end);
            break;
        }
        text.append(p, cr);
        text += "\r\n";
        p = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
    }
    return text;
}

// How often a save looks at a path whose node keeps turning into a plain file when opened.
constexpr int kMaxLooksAtASwappedNode = 3;

// Hands the pieces to fd in order, every write checked: one large write can succeed short
// without an error. Returns 0 when all were written, else the error number (ENOMEM when the
// text could not be made). startDisk starts the disk on each piece while the next is made.
int WritePieces(int fd, const TextPieces& pieces, bool startDisk) {
    int writeError = 0;
    off_t offset = 0;
    const TextPieceWriter writeAll = [&](std::string_view piece) {
        const char* p = piece.data();
        size_t left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                writeError = errno;
                return false;
            }
            if (n == 0) {
                writeError = EIO;
                return false;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        // The fsync after the last piece waits for all of it and reports any failure.
        if (startDisk)
            ::sync_file_range(fd, offset, off_t(piece.size()), SYNC_FILE_RANGE_WRITE);
        offset += off_t(piece.size());
        return true;
    };
    try {
        if (pieces(writeAll))
            return 0;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return writeError != 0 ? writeError : EIO;
}

// Writes the text straight into a target that is no plain file: a device or a fifo cannot be
// replaced by a rename, nor would a reader at its other end see the new file. The open
// neither creates nor truncates; on a fifo it waits for a reader, as any writer's open does.
// Nothing, and nothing written, when the path names a plain file by the time it is opened
// (one put in the node's place since the path was looked at): that one is to be replaced.
std::optional<SaveOutcome> SaveInPlace(const std::string& path, const TextPieces& pieces,
                                       FifoReader fifo, SaveOutcome out) {
    // Opened without waiting first: a fifo without a reader answers ENXIO at once.
    int fdNumber = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fdNumber < 0 && errno == ENXIO && fifo == FifoReader::WaitForOne)
        fdNumber = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    FileDescriptor fd(fdNumber);
    if (fd.get() < 0) {
        out.errorNumber = errno;
        return out;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        out.errorNumber = errno;
        return out;
    }
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    // The writes themselves wait for a slow reader, as they would into a plain file's disk.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        out.errorNumber = errno;
        return out;
    }
    int error = WritePieces(fd.get(), pieces, false);
    // A fifo or a character device has nothing to flush and says so; a block device has.
    if (error == 0 && ::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (fd.close() != 0 && error == 0)
        error = errno;
    out.ok = error == 0;
    out.errorNumber = error;
    return out;
}

} // namespace

FileTextResult ReadFileText(const std::string& path) {
    FileTextResult result;
    auto openFailure = [&result] {
        result.openFailed = true;
        result.error = std::string(kCantOpenMessage);
        return result;
    };
    // Non-blocking, so that a named pipe cannot hang the open; only plain files are read.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return openFailure();
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return openFailure();

    auto readFailure = [&result](int error) {
        result.error =
            std::string("The file could not be read to its end: ") + std::strerror(error);
        result.text.clear();
        return result;
    };
    std::string raw(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < raw.size()) {
        const ssize_t n = ::read(fd.get(), raw.data() + got, raw.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return readFailure(errno);
        }
        if (n == 0)
            break; // the file shrank since fstat
        got += static_cast<size_t>(n);
    }
    raw.resize(got);
    // Whatever was appended since fstat.
    for (char chunk[16384];;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return readFailure(errno);
        }
        if (n == 0)
            break;
        raw.append(chunk, static_cast<size_t>(n));
    }
    fd.close();

    result.text = JoinLines(std::move(raw));
    result.ok = true;
    return result;
}

std::string FileTextOfBytes(std::string bytes) {
    return JoinLines(std::move(bytes));
}

std::string FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderPartOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

SaveOutcome SaveTextFile(const std::string& path, std::string_view text, FifoReader fifo) {
    return SaveTextFileFrom(
        path, [text](const TextPieceWriter& write) { return write(text); }, fifo);
}

SaveOutcome SaveTextFileFrom(const std::string& path, const TextPieces& pieces,
                             FifoReader fifo) {
    SaveOutcome out;
    out.folder = FolderPartOf(path);
    if (out.folder.empty() || out.folder == "/") {
        out.wrongPath = true;
        out.errorNumber = 0;
        return out;
    }

    // A write-protected file is refused as a plain write would refuse it, although the
    // rename below needs only the folder's permission.
    SaveTarget target = ResolveSaveTarget(path);
    // A node swapped for a plain file before it was opened: the path is looked at again.
    for (int look = 1; target.error == 0 && target.inPlace; ++look) {
        if (std::optional<SaveOutcome> written = SaveInPlace(target.path, pieces, fifo, out))
            return *std::move(written);
        target = ResolveSaveTarget(path);
        if (look == kMaxLooksAtASwappedNode && target.inPlace)
            target.error = EAGAIN; // it keeps changing under the save
    }
    if (target.error != 0) {
        out.errorNumber = target.error;
        return out;
    }

    // A new file next to the target, so that the final rename stays within one file system.
    std::string temp;
    // Should a signal end the process before the rename, the handler removes the file.
    TempFileGuard listed;
    const int fdNumber =
        OpenListedTempFile(target.folder + ".elevdump-save-", 0666, O_NOCTTY, listed, temp);
    if (fdNumber < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) {
            out.wrongPath = true;
            out.errorNumber = kPathNotFoundErrorNumber;
        } else {
            out.errorNumber = e;
        }
        return out;
    }
    FileDescriptor fd(fdNumber);
    auto fail = [&](int error) {
        if (fd.get() >= 0)
            fd.close();
        ::unlink(temp.c_str());
        out.errorNumber = error;
        return out;
    };

    // A replaced file keeps its owner, group and permissions, as far as this process may
    // give them: another owner takes the superuser, another group membership of it. The
    // mode comes last, since a change of owner clears the set-id bits. Where the owner or
    // the group could not be kept, the set-id bits are not given to the file the saving
    // user now owns: they would run it as that user or group, not as the old one.
    struct stat old {};
    if (::stat(target.path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode_t mode = old.st_mode & 07777;
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            mode &= ~mode_t(S_ISUID | S_ISGID);
            // The group alone, else the file is the saving user's, as a new one would be.
            ::fchown(fd.get(), uid_t(-1), old.st_gid);
        }
        ::fchmod(fd.get(), mode);
    }

    if (const int error = WritePieces(fd.get(), pieces, true); error != 0)
        return fail(error); // nothing is replaced and nothing is left behind
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (fd.close() != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.path.c_str()) != 0)
        return fail(errno);

    // Make the rename itself durable; the new file is in place whatever this says.
    const int dir = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    out.ok = true;
    return out;
}

int WriteTextPieces(int fd, const TextPieces& pieces) {
    return WritePieces(fd, pieces, false);
}

std::string SaveFailureMessage(const SaveOutcome& outcome) {
    return std::string("Can't save file\r\n") + (outcome.wrongPath ? "Wrong Path" : "") + "\r\n" +
           std::to_string(outcome.errorNumber);
}

} // namespace elev
