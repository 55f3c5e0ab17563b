#pragma once

#include <string>
#include <sys/types.h>

// The temporary files of saves in progress, known to a handler of the signals that end a
// process (SIGINT, SIGTERM, SIGHUP), so that an interrupted save leaves nothing behind.

namespace elev {

// Installs the handler for those of the signals that have their default action (a signal
// that is ignored stays ignored). The handler removes every temporary file in progress, then
// ends the process with the signal's default action, as if there were no handler.
void RemoveTempFilesOnSignals();

// A temporary file in progress while the object lives: the handler removes it should a signal
// end the process. A path that does not fit, or more files at once than the handler keeps,
// go unlisted.
class TempFileGuard {
  public:
    TempFileGuard() = default;
    explicit TempFileGuard(const char* path) { list(path); }
    ~TempFileGuard() { forget(); }
    // Lists path, in place of what was listed before. A file is listed before it is made, so
    // that no signal finds it made and unlisted.
    void list(const char* path);
    // To be called once the listed file has been made: should the handler have passed its slot
    // already, it removes the file and waits for the process to end.
    void made();
    void forget();
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

  private:
    int slot_ = -1;
};

// Makes a new file `stem` + "PID-N.tmp" (the first N not taken, within 100 tries) for writing,
// listed in `listed` before it is made and marked made after; returns its descriptor, or -1
// with errno set and nothing listed. `path` gets the name.
int OpenListedTempFile(const std::string& stem, mode_t mode, int extraFlags,
                       TempFileGuard& listed, std::string& path);

} // namespace elev
