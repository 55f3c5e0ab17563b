#pragma once

// File access of the recovery journal: whole reads and writes that retry when interrupted,
// flushing a folder's entries, and the reasons given when the system refuses.

#include <cstddef>
#include <string>

namespace elev::journal {

// "what: the system's reason for error".
std::string Reason(const char* what, int error);

// Writes all of the bytes; false on an error (errno tells which).
bool WriteAll(int fd, const void* data, size_t size);

// Reads exactly size bytes; returns how many could be read before the end or an error.
size_t ReadAll(int fd, void* data, size_t size, bool* failed);

// Flushes the entries of the folder that holds `path`, so that a file made, renamed or
// deleted there stays so after a power cut.
void SyncFolderOf(const std::string& path);

// A file descriptor closed when it goes out of scope.
struct OpenedFile {
    int fd = -1;
    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();
};

} // namespace elev::journal
