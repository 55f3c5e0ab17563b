#pragma once

#include <cerrno>
#include <string>
#include <thread>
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
