/*
 * Rebuilds an edited map from its recovery journal, stopping at the first record that is cut short
 * or fails a check. OpenJournal() takes the file through its signature and base record, after
 * which ReadJournal() pulls the remaining records from the same RecordReader. The map comes from a
 * snapshot record or, when pages or the end of the journal come first, from the caller's readBase.
 * Read errors, lack of memory and an unreadable base file give no result, while a bad record still
 * gives the map as it stood before it.
 */
#include "formats/journal_checksum.h"
#include "formats/journal_io.h"
#include "formats/journal_records.h"
#include "formats/recovery_journal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Reading the recovery journal: its records one by one, checked, and replayed onto the map.

namespace elev {

using namespace journal;

namespace {

// One record read from the journal.
enum class Got { Record, End, CutOff, Damaged, Failed };

// Walks the records in file order. The descriptor's position and offset have to agree, since reads
// go by the first and length checks by the second. The descriptor is borrowed and not closed here,
// so its owner must outlive the reader.
struct RecordReader {
    int fd;
    uint64_t offset = sizeof kSignature;
    uint64_t fileSize;
    uint32_t type = 0;
    std::vector<unsigned char> payload;

    // offset moves only when a whole record has passed its checksum; type and payload are to be
    // used only after Record.
    Got next() {
        unsigned char header[kHeaderBytes];
        bool failed = false;
        const size_t got = ReadAll(fd, header, sizeof header, &failed);
        if (failed)
            return Got::Failed;
        if (got == 0)
            return Got::End;
        if (got < sizeof header)
            return Got::CutOff;
        uint64_t length;
        std::memcpy(&type, header, 4);
        std::memcpy(&length, header + 4, 8);
        const uint64_t left = fileSize - offset - kHeaderBytes;
        // The first test keeps the subtraction in the second from wrapping round. With 20 bytes
        // left, a length of 12 leaves just the 8 of the checksum, 13 leaves 7 and is cut off, and
        // 21 stops at the first test. Testing before the resize keeps a garbled length from asking
        // for a huge buffer.
        if (length > left || left - length < 8)
            return Got::CutOff; // the record reaches past the end that was written
        try {
            payload.resize(size_t(length));
        } catch (const std::bad_alloc&) {
            return Got::Failed;
        }
        uint64_t stored = 0;
        if (ReadAll(fd, payload.data(), payload.size(), &failed) != payload.size() || failed ||
            ReadAll(fd, &stored, 8, &failed) != 8 || failed)
            return failed ? Got::Failed : Got::CutOff;
        // The sum covers the header too, so a changed type or length is found as well as a changed
        // payload.
        Checksum sum;
        sum.add(header, sizeof header);
        sum.add(payload.data(), payload.size());
        if (sum.sum() != stored)
            return Got::Damaged;
        offset += kHeaderBytes + length + 8;
        return Got::Record;
    }
};

// Opens a journal and reads its signature and its base record.
std::optional<JournalBase> OpenJournal(const std::string& path, OpenedFile& file,
                                       std::optional<RecordReader>& records, std::string* error) {
    const auto fail = [error](std::string why) -> std::optional<JournalBase> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return fail(Reason("cannot open the journal", errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return fail(Reason("cannot read the journal", errno));
    char signature[sizeof kSignature];
    bool failed = false;
    if (ReadAll(file.fd, signature, sizeof signature, &failed) != sizeof signature || failed ||
        std::memcmp(signature, kSignature, sizeof signature) != 0)
        return fail("it is not a recovery journal");
    records.emplace(RecordReader{file.fd, sizeof kSignature, uint64_t(st.st_size), 0, {}});
    if (records->next() != Got::Record || records->type != kBaseRecord)
        return fail("its first record, naming the map's file, is damaged");
    std::optional<JournalBase> base = DecodeBase(records->payload);
    if (!base)
        return fail("its first record, naming the map's file, is damaged");
    return base;
}

} // namespace

std::optional<JournalBase> ReadJournalBase(const std::string& path, std::string* error) {
    OpenedFile file;
    std::optional<RecordReader> records;
    return OpenJournal(path, file, records, error);
}

std::optional<JournalReplay>
ReadJournal(const std::string& path,
            const std::function<std::optional<CellGrid>(const JournalBase&)>& readBase,
            std::string* error) {
    const auto fail = [error](std::string why) -> std::optional<JournalReplay> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    OpenedFile file;
    std::optional<RecordReader> records;
    std::optional<JournalBase> base = OpenJournal(path, file, records, error);
    if (!base)
        return std::nullopt;
    JournalReplay out;
    out.base = *base;
    bool haveMap = false;
    // Calls readBase only when a record or the end of the journal needs a map and none is there
    // yet. A snapshot sets haveMap, so a journal that starts with one is replayed without the
    // map's file.
    const auto needMap = [&]() -> bool {
        if (haveMap)
            return true;
        std::optional<CellGrid> m = readBase ? readBase(out.base) : std::nullopt;
        if (!m)
            return false;
        out.map = std::move(*m);
        out.baseFileUsed = true;
        return haveMap = true;
    };
    try {
        for (;;) {
            // Taken before next(), so a record that passes its checksum but makes no sense is left
            // out of goodBytes too, although next() has moved offset past it.
            out.goodBytes = records->offset;
            const Got got = records->next();
            if (got == Got::End)
                break;
            if (got == Got::Failed)
                return fail(Reason("cannot read the journal", errno ? errno : EIO));
            if (got == Got::CutOff || got == Got::Damaged) {
                out.end =
                    got == Got::CutOff ? JournalReplay::End::CutOff : JournalReplay::End::Damaged;
                break;
            }
            Reader r{records->payload.data(), records->payload.size()};
            const GridBounds bounds = r.bounds();
            bool good = r.ok && ValidGrid(bounds);
            if (good && records->type == kSnapshotRecord) {
                // Filled apart from out.map, so a snapshot that fails its checks leaves the
                // earlier map as it was.
                CellGrid grid(bounds);
                good = r.cells(grid, bounds) && r.left == 0;
                if (good) {
                    out.map = std::move(grid);
                    haveMap = true;
                }
            } else if (good && records->type == kPagesRecord) {
                if (!needMap())
                    return fail("the file the changes were made to cannot be read");
                // All pages are checked before the first is written, so that a record that
                // makes no sense changes nothing.
                const auto count = r.value<uint32_t>();
                Reader check = r;
                good = r.ok && out.map.bounds() == bounds;
                for (uint32_t i = 0; good && i < count; ++i) {
                    const GridBounds page = check.bounds();
                    // The room is checked by division, so no product of width and height can
                    // overflow here. A page 4 wide and 3 high with 11 cells left gives 11 / 4 = 2,
                    // less than 3, and is refused.
                    good =
                        check.ok && ValidGrid(page) && bounds.contains(page.minX, page.minY) &&
                        bounds.contains(page.maxX, page.maxY) &&
                        check.left / sizeof(Cell) / size_t(page.width()) >= size_t(page.height());
                    if (good) {
                        const size_t bytes = size_t(page.cellCount()) * sizeof(Cell);
                        check.p += bytes;
                        check.left -= bytes;
                    }
                }
                good = good && check.left == 0;
                // r still stands just behind the count, because the checks moved only the copy.
                for (uint32_t i = 0; good && i < count; ++i) {
                    const GridBounds page = r.bounds();
                    r.cells(out.map, page);
                }
            } else {
                // An unknown type ends here, and so does a second base record.
                good = false;
            }
            if (!good) {
                out.end = JournalReplay::End::Damaged;
                break;
            }
            ++out.operations;
        }
        if (!needMap())
            return fail("the file the changes were made to cannot be read");
    } catch (const std::bad_alloc&) {
        return fail("there is not enough free memory to read the journal");
    }
    return out;
}

} // namespace elev
