#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace elev {

// The recovery journal: a file of records that holds a map's unsaved changes, so that they can
// be recovered after the editor ended without saving them (a crash, a kill, a power cut).
//
// The file starts with an 8-byte signature; then come records, each
//     u32 type | u64 payload length | payload | u64 checksum of the three before,
// little-endian. The first record is the base: the file the map came from (path, size, time,
// a hash of its bytes) and the map's bounds. Then, after each operation, a record of the pages
// it changed, or a snapshot of the whole map (after a size change, or when the journal is
// rewritten as one snapshot). A record cut off at the end (a crash while appending) or a
// damaged one ends the replay: every record before it counts.

// The file the map came from, as it was when it was read.
struct JournalBase {
    std::string path; // empty when the map came from no file
    uint64_t fileSize = 0;
    int64_t fileTimeNs = 0; // modification time, nanoseconds since the epoch
    uint64_t fileHash = 0;
    GridBounds bounds{}; // the map's bounds as read

    friend bool operator==(const JournalBase&, const JournalBase&) = default;
};

// The size, time and hash of a file as it is now; nothing when it cannot be read.
std::optional<JournalBase> FingerprintFile(const std::string& path);
// The size and time of a regular file as it is now, without reading it (the hash is left 0);
// nothing when there is no such file.
std::optional<JournalBase> StatFile(const std::string& path);

// The 64-bit checksum of the records (fast enough for a whole map's cells).
uint64_t JournalChecksum(const void* data, size_t size, uint64_t seed = 0);

// A page of the map and its cells, row by row from the south, each row from the east.
struct JournalPage {
    GridBounds cells{};
    std::vector<Cell> values;
};

// Copies the given rectangles of the map.
std::vector<JournalPage> CopyPages(const CellGrid& map, const std::vector<GridBounds>& rects);

// Writes a journal file: create() writes the signature and the base (and a snapshot when one
// is given), each append adds one record and flushes it to the disk. Not thread-safe; the
// journal's writer thread owns it.
class JournalFile {
  public:
    JournalFile() = default;
    JournalFile(JournalFile&& other) noexcept;
    JournalFile& operator=(JournalFile&& other) noexcept;
    ~JournalFile();

    // Creates or replaces the journal at `path`. False with a reason when it cannot be written.
    bool create(const std::string& path, const JournalBase& base, const CellGrid* snapshot,
                std::string* error);
    bool appendPages(const GridBounds& mapBounds, const std::vector<JournalPage>& pages,
                     std::string* error);
    bool appendSnapshot(const CellGrid& map, std::string* error);
    // Rewrites the journal as the base and one snapshot: written beside it and renamed over
    // it, so that a crash in the middle leaves the old journal whole.
    bool rewrite(const JournalBase& base, const CellGrid& map, std::string* error);
    // Closes and deletes the file.
    void remove();

    bool open() const { return fd_ >= 0; }
    uint64_t bytes() const { return bytes_; }
    const std::string& path() const { return path_; }

  private:
    bool append(uint32_t type, const std::vector<const void*>& parts,
                const std::vector<size_t>& sizes, std::string* error);
    void close();

    int fd_ = -1;
    std::string path_;
    uint64_t bytes_ = 0;
};

// What a journal holds, replayed.
struct JournalReplay {
    enum class End {
        Whole,   // every record was read
        CutOff,  // the last record was cut off (a crash while appending): it is left out
        Damaged, // a record failed its checksum or made no sense: the replay stopped before it
    };
    JournalBase base;
    CellGrid map;          // the map as the last record that counts left it
    size_t operations = 0; // records replayed after the base
    End end = End::Whole;
    uint64_t goodBytes = 0;    // where the replay stopped
    bool baseFileUsed = false; // the map was built on the base file as read now
};

// Reads a journal. `readBase` gives the map of the base file when the journal needs it (no
// snapshot before its first page record); it may return nothing, and the replay then fails.
// Nothing, with a reason, when the journal cannot be used at all (unreadable, not a journal,
// its base damaged, the base file needed and unreadable, out of memory).
std::optional<JournalReplay>
ReadJournal(const std::string& path,
            const std::function<std::optional<CellGrid>(const JournalBase&)>& readBase,
            std::string* error);

// Only the base record, for the question asked before a recovery.
std::optional<JournalBase> ReadJournalBase(const std::string& path, std::string* error);

} // namespace elev
