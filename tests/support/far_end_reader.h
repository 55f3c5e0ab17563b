#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

// Everything that comes out of the reading end of a pipe or fifo, read on a thread of its
// own until the last writer is gone; the reader closes the end.
class FarEndReader {
  public:
    explicit FarEndReader(int fd)
        : thread_([this, fd] {
              char chunk[8192];
              for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
                  if (n < 0 && errno == EINTR)
                      continue;
                  if (n < 0)
                      break;
                  bytes_.append(chunk, size_t(n));
              }
              ::close(fd);
          }) {}
    ~FarEndReader() {
        if (thread_.joinable())
            thread_.join();
    }
    std::string take() {
        thread_.join();
        return bytes_;
    }

  private:
    std::string bytes_;
    std::thread thread_;
};

// Makes a fifo at path and opens both its ends: the reading end, which blocks as readers do,
// and a writing end of the test's own, so that the reader sees the end only once the test
// closes that end, whatever the code under test does. False when a step fails.
inline bool MakeHeldFifo(const std::string& path, int ends[2]) {
    if (::mkfifo(path.c_str(), 0600) != 0)
        return false;
    ends[0] = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (ends[0] < 0)
        return false;
    ends[1] = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return ends[1] >= 0 && ::fcntl(ends[0], F_SETFL, 0) == 0;
}
