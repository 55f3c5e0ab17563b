/*
 * Writes the journal as a signature followed by records, each a 12-byte header of type and length,
 * the payload, and an 8-byte checksum over both. create() starts a file, append() adds one record
 * and flushes it, and rewrite() swaps in a new file holding one snapshot. bytes_ marks the end of
 * the last whole record, the point to which a failed append cuts back.
 */
#include "formats/journal_checksum.h"
#include "formats/journal_io.h"
#include "formats/journal_records.h"
#include "formats/recovery_journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Writing the recovery journal: creating it, appending records, rewriting it as one snapshot.

namespace elev {

using namespace journal;

JournalFile::JournalFile(JournalFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), bytes_(other.bytes_) {
    // Without this both objects would close the same descriptor.
    other.fd_ = -1;
}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        bytes_ = other.bytes_;
        other.fd_ = -1;
    }
    return *this;
}

JournalFile::~JournalFile() {
    close();
}

void JournalFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void JournalFile::remove() {
    close();
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        SyncFolderOf(path_);
    }
    bytes_ = 0;
}

bool JournalFile::append(uint32_t type, const std::vector<const void*>& parts,
                         const std::vector<size_t>& sizes, std::string* error) {
    if (fd_ < 0)
        return false;
    uint64_t length = 0;
    for (size_t n : sizes)
        length += n;
    unsigned char header[kHeaderBytes];
    std::memcpy(header, &type, 4);
    std::memcpy(header + 4, &length, 8);
    Checksum sum;
    sum.add(header, sizeof header);
    bool ok = WriteAll(fd_, header, sizeof header);
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        sum.add(parts[i], sizes[i]);
        ok = WriteAll(fd_, parts[i], sizes[i]);
    }
    const uint64_t stored = sum.sum();
    // A record counts only once fdatasync succeeds; until then bytes_ still points before it.
    ok = ok && WriteAll(fd_, &stored, 8) && ::fdatasync(fd_) == 0;
    if (!ok) {
        // Saved first, as ftruncate and lseek may change errno.
        const int e = errno;
        // What was written of this record is cut off again, so that the next record follows
        // the last whole one.
        if (::ftruncate(fd_, off_t(bytes_)) == 0)
            ::lseek(fd_, off_t(bytes_), SEEK_SET);
        if (error)
            *error = Reason("cannot write the recovery journal", e);
        return false;
    }
    // A payload of 100 bytes moves the end by 12 + 100 + 8 = 120.
    bytes_ += kHeaderBytes + length + 8;
    return true;
}

bool JournalFile::create(const std::string& path, const JournalBase& base, const CellGrid* snapshot,
                         std::string* error) {
    close();
    path_ = path;
    bytes_ = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        if (error)
            *error = Reason("cannot make the recovery journal", errno);
        return false;
    }
    const std::string payload = BasePayload(base);
    if (!WriteAll(fd_, kSignature, sizeof kSignature)) {
        if (error)
            *error = Reason("cannot write the recovery journal", errno);
        // Called after Reason has taken errno, which closing and unlinking may change.
        remove();
        return false;
    }
    bytes_ = sizeof kSignature;
    if (!append(kBaseRecord, {payload.data()}, {payload.size()}, error) ||
        (snapshot && !appendSnapshot(*snapshot, error))) {
        remove();
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool JournalFile::appendPages(const GridBounds& mapBounds, const std::vector<JournalPage>& pages,
                              std::string* error) {
    std::string head;
    PutBounds(head, mapBounds);
    PutValue(head, uint32_t(pages.size()));
    // Sized once up front, because parts keeps raw pointers into it; head must likewise stay
    // unchanged until append() returns.
    std::string rects(pages.size() * kBoundsBytes, '\0');
    std::vector<const void*> parts{head.data()};
    std::vector<size_t> sizes{head.size()};
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string r;
        PutBounds(r, pages[i].cells);
        std::memcpy(rects.data() + i * kBoundsBytes, r.data(), kBoundsBytes);
    }
    // Two pages make five parts: the 20-byte head, then a rectangle and its cells for each page.
    for (size_t i = 0; i < pages.size(); ++i) {
        parts.push_back(rects.data() + i * kBoundsBytes);
        sizes.push_back(kBoundsBytes);
        parts.push_back(pages[i].values.data());
        sizes.push_back(pages[i].values.size() * sizeof(Cell));
    }
    return append(kPagesRecord, parts, sizes, error);
}

// Cells are written as they lie in memory, so a change to the layout of Cell changes the format.
bool JournalFile::appendSnapshot(const CellGrid& map, std::string* error) {
    std::string head;
    PutBounds(head, map.bounds());
    return append(kSnapshotRecord, {head.data(), map.data()},
                  {head.size(), map.size() * sizeof(Cell)}, error);
}

// Builds the new journal beside the old one and renames it over, so that the old one stays whole
// and in use if a step up to the rename fails.
bool JournalFile::rewrite(const JournalBase& base, const CellGrid& map, std::string* error) {
    const std::string path = path_;
    const std::string next = path + ".new";
    JournalFile fresh;
    if (!fresh.create(next, base, &map, error))
        return false;
    if (::rename(next.c_str(), path.c_str()) != 0) {
        if (error)
            *error = Reason("cannot replace the recovery journal", errno);
        fresh.remove();
        return false;
    }
    SyncFolderOf(path);
    // The open descriptor follows the file through the rename, but fresh still knows it by the
    // .new name; a later remove() would otherwise unlink the wrong path.
    fresh.path_ = path;
    *this = std::move(fresh);
    return true;
}

} // namespace elev
